// The style sheet and the one script of the sysop's web page, served from the program itself
// so that the page needs no files of its own.
#include "webadmin/pages.h"

namespace webadmin {

const char* const kStyleSheet = R"(body { font-family: sans-serif; margin: 0 1em 2em; color: #111; }
header { border-bottom: 1px solid #999; }
nav a { margin-right: 0.8em; }
nav form.logoff { display: inline; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
form { margin: 0.3em 0; }
td form { margin: 0; display: inline; }
.notice { background: #e6f4e6; padding: 0.4em; }
.problem { background: #fbe3e3; padding: 0.4em; }
.help { color: #444; font-size: 90%; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }
textarea { font-family: monospace; }
)";

// Every few seconds the nodes' table is fetched again and put in place of the old one; when
// the session has ended the page says so and stops.
const char* const kNodesScript = R"('use strict';
(function () {
  const table = document.getElementById('nodes');
  if (!table) return;
  async function refresh() {
    try {
      const answer = await fetch('/nodes/table', { credentials: 'same-origin', redirect: 'manual' });
      if (answer.status !== 200) {
        document.getElementById('live').textContent = 'Not refreshed: log on again.';
        return;
      }
      table.innerHTML = await answer.text();
      document.getElementById('live').textContent =
        'Refreshed at ' + new Date().toLocaleTimeString() + '.';
    } catch (e) {
      document.getElementById('live').textContent = 'Not refreshed: the board does not answer.';
    }
    setTimeout(refresh, 2000);
  }
  setTimeout(refresh, 2000);
})();
)";

}  // namespace webadmin
