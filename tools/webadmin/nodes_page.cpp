// The nodes now: who is on which node, on which line, doing what; and the end of a call.
#include <map>

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/node_status_files.h"
#include "webadmin/html.h"
#include "webadmin/pages.h"

namespace webadmin {

namespace {

// Either half may be missing, as the two come from separate files: a caller still logging on may
// have an activity but no status yet.
struct NodeRow {
  std::optional<tolvan::NodeStatus> status;
  std::optional<tolvan::NodeActivity> now;
};

// Joins the two sources by node number. A node found in just one of them gets a row too, because
// the map's index operator creates it, and the map keeps the rows in order of node number.
std::map<int, NodeRow> NodeRows(admin::AdminBoard& board) {
  std::map<int, NodeRow> rows;
  for (const tolvan::NodeStatus& status : tolvan::ReadNodeStatusFiles(board.Files()))
    rows[status.node].status = status;
  for (const auto& [node, now] : tolvan::ReadNodeActivities(board.Files())) rows[node].now = now;
  return rows;
}

std::string Row(PageContext& c, int node, const NodeRow& row) {
  const std::string user = row.status ? admin::Shown(row.status->userName) : "(logging on)";
  std::string html = "<tr><td>" + std::to_string(node) + "</td><td>" + Html(user) + "</td><td>" +
                     (row.status ? Html(admin::Shown(row.status->cityState)) : "") + "</td><td>" +
                     (row.status ? Html(row.status->portName + " " + row.status->connectSpeed) : "") +
                     "</td><td>" + (row.now ? BoardHtml(row.now->activity) : "") + "</td><td>";
  // Without a call id there is nothing for EndCall to compare, so the row gets no button.
  if (row.now && !row.now->callId.empty())
    html += PostForm("/nodes/end", c.session.token,
                     HiddenInput("node", std::to_string(node)) +
                         HiddenInput("call", row.now->callId) + SubmitButton("End call"));
  return html + "</td></tr>";
}

}  // namespace

// Returns the rows without the table element around them; NodesPage adds that.
std::string NodesTable(PageContext& c) {
  const std::map<int, NodeRow> rows = NodeRows(c.board);
  std::string html =
      "<tr><th>Node</th><th>User</th><th>City, state</th><th>Line</th><th>Doing</th><th></th></tr>";
  for (const auto& [node, row] : rows) html += Row(c, node, row);
  if (rows.empty()) html += "<tr><td colspan=\"6\">Nobody is on.</td></tr>";
  return html;
}

Page NodesPage(PageContext& c) {
  return {"Nodes now",
          "<table id=\"nodes\">" + NodesTable(c) +
              "</table><p class=\"help\" id=\"live\">The table refreshes itself every two "
              "seconds.</p><p class=\"help\">End call: the node shows the caller the KICKOFF "
              "screen and hangs up at its next key wait (a door or transfer in progress "
              "first ends).</p>",
          true};
}

// The form names both the node and the call. The nodes are read again here and both must still
// match, so a button on an outdated page cannot end the call of the next caller on the same node.
void EndCall(PageContext& c, std::string& back) {
  back = "/nodes";
  const std::string typed = c.Field("node");
  const std::string call = c.Field("call");
  const std::map<int, NodeRow> rows = NodeRows(c.board);
  // Zero stands for no match, which the test after the loop turns into a refusal.
  int node = 0;
  for (const auto& [number, row] : rows)
    if (std::to_string(number) == typed && row.now && row.now->callId == call) node = number;
  if (!node) admin::Fail("That call has ended already.");
  c.board.PrepareChange();
  tolvan::RequestEndOfCall(c.board.Files(), node, call);
  // The row comes from the same reading that matched the call, so at() finds it, and the log and
  // the notice name the caller seen then.
  const NodeRow& row = rows.at(node);
  const std::string who = row.status ? row.status->userName : "a caller logging on";
  // The log gets the name as stored, while the notice below takes it through Shown for the page.
  c.board.Log("Call On Node " + std::to_string(node) + " (" + who + ") Ended From The Web Page");
  c.session.notice = "Node " + std::to_string(node) + " ends the call of " +
                     (row.status ? admin::Shown(row.status->userName) : "a caller logging on") +
                     ".";
}

}  // namespace webadmin
