#pragma once
// What a page's code gets for one request: the board (read fresh for every request, as the
// nodes read their files), the request's fields and the sysop's session.
#include <string>

#include "admin/admin_board.h"
#include "webadmin/sessions.h"
#include "webadmin/web_request.h"

namespace webadmin {

struct PageContext {
  admin::AdminBoard& board;
  const WebRequest& request;
  const FormFields& query;
  const FormFields& form;
  Session& session;

  // A field of the query (GET) or the form (POST); empty when missing.
  std::string Query(const std::string& name) const;
  std::string Field(const std::string& name) const;
  bool Checked(const std::string& name) const { return !Field(name).empty(); }
};

// A page's title and markup; the frame around it (menu, notices) is added for every page.
struct Page {
  std::string title;
  std::string body;
  bool live = false;  // loads the script that refreshes it
};

using PageMaker = Page (*)(PageContext&);
// A change: it sets `back` (the page to show afterwards) first, does the change and leaves a
// notice in the session; it throws admin::AdminError to refuse, with nothing changed.
using ChangeMaker = void (*)(PageContext&, std::string& back);

}  // namespace webadmin
