#pragma once
// The pages of the sysop's web page and the changes their forms post, one file each.
#include <string>

#include "webadmin/page_context.h"

namespace webadmin {

Page NodesPage(PageContext& c);
// The nodes' table alone, which the nodes page fetches every few seconds.
std::string NodesTable(PageContext& c);
void EndCall(PageContext& c, std::string& back);

Page UsersPage(PageContext& c);
Page UserPage(PageContext& c);
void AddUser(PageContext& c, std::string& back);
void EditUserFields(PageContext& c, std::string& back);
void SetUserLevel(PageContext& c, std::string& back);
void SetUserMinutes(PageContext& c, std::string& back);
void LockUser(PageContext& c, std::string& back);
void UnlockUser(PageContext& c, std::string& back);
void SetUserPassword(PageContext& c, std::string& back);
void DeleteUser(PageContext& c, std::string& back);

Page BasesPage(PageContext& c);
void AddBase(PageContext& c, std::string& back);
void EditBase(PageContext& c, std::string& back);
void RemoveBase(PageContext& c, std::string& back);

Page AreasPage(PageContext& c);
void AddArea(PageContext& c, std::string& back);
void EditArea(PageContext& c, std::string& back);
void RemoveArea(PageContext& c, std::string& back);

Page FilesPage(PageContext& c);
void ListFile(PageContext& c, std::string& back);
void MoveFile(PageContext& c, std::string& back);
void DeleteFile(PageContext& c, std::string& back);

Page DoorsPage(PageContext& c);
void SaveDoors(PageContext& c, std::string& back);

Page BulletinsPage(PageContext& c);
Page BulletinPage(PageContext& c);
void AddBulletin(PageContext& c, std::string& back);
void RemoveBulletin(PageContext& c, std::string& back);
void SaveBulletinText(PageContext& c, std::string& back);

Page LogsPage(PageContext& c);

Page SettingsPage(PageContext& c);
void SaveSettings(PageContext& c, std::string& back);

// The style sheet and the nodes page's script.
extern const char* const kStyleSheet;
extern const char* const kNodesScript;

}  // namespace webadmin
