/*
 * Connects the community screens to the node by storing four functions in its places, keyed by
 * Place, and three in its hooks, each replacing what that entry held before.
 */
#include "community/wire_community.h"

#include "community/auto_message.h"
#include "community/bbs_list.h"
#include "community/bulletins.h"
#include "community/information_screen.h"
#include "community/node_messages.h"
#include "community/talk_menu.h"
#include "community/user_list.h"

namespace tolvan {

void WireCommunity(Node& node) {
  node.places[Place::Bulletins] = BulletinArea;
  node.places[Place::AutoMessageMenu] = AutoMessageMenu;
  node.places[Place::BbsList] = BbsList;
  node.places[Place::UserList] = UserList;
  node.hooks.systemInformation = InformationScreen;
  node.hooks.talk = TalkMenu;
  node.hooks.showNotes = ShowNodeMessages;
}

}  // namespace tolvan
