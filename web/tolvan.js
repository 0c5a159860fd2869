// The web terminal: an 80 x 25 xterm.js screen whose keys go to the board over a WebSocket
// and whose output comes back from it. xterm.js sends keys as a terminal does (arrows and
// function keys as escape sequences, Backspace as DEL) and answers the board's cursor-position
// request itself.
(function () {
  "use strict";

  // The sixteen colours of a PC screen, as boards draw with them.
  const pcColours = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55",
    brightYellow: "#ffff55", brightBlue: "#5555ff", brightMagenta: "#ff55ff",
    brightCyan: "#55ffff", brightWhite: "#ffffff",
  };

  const status = document.getElementById("status");
  if (typeof Terminal === "undefined") {
    status.textContent =
      "This board's web terminal is not installed (scripts/install-deps.sh installs it).";
    return;
  }
  const term = new Terminal({
    cols: 80,
    rows: 25,
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Cascadia Mono", Menlo, Consolas, monospace',
    fontSize: 16,
    theme: pcColours,
    scrollback: 0,
  });
  term.open(document.getElementById("terminal"));
  term.focus();

  const scheme = location.protocol === "https:" ? "wss://" : "ws://";
  const retrySeconds = 20;
  const encoder = new TextEncoder();
  let socket = null;

  // A board whose nodes are all busy turns the WebSocket away at once; the page says so and
  // calls again a little later.
  function call() {
    socket = new WebSocket(scheme + location.host + "/ws");
    socket.binaryType = "arraybuffer";
    let answered = false;
    socket.onopen = function () {
      status.textContent = "Connected. Click the screen if your keys do not arrive.";
    };
    socket.onmessage = function (event) {
      answered = true;
      term.write(typeof event.data === "string" ? event.data : new Uint8Array(event.data));
    };
    socket.onclose = function () {
      if (answered) {
        term.options.cursorBlink = false;
        status.textContent = "The call has ended. Reload the page to call again.";
        return;
      }
      status.textContent = "Every node is busy (or the board is not answering). The page calls " +
        "again in " + retrySeconds + " seconds.";
      setTimeout(call, retrySeconds * 1000);
    };
  }
  call();

  term.onData(function (data) {
    if (socket.readyState === WebSocket.OPEN) socket.send(encoder.encode(data));
  });
  term.onBinary(function (data) {
    if (socket.readyState !== WebSocket.OPEN) return;
    const bytes = new Uint8Array(data.length);
    for (let i = 0; i < data.length; ++i) bytes[i] = data.charCodeAt(i) & 0xff;
    socket.send(bytes);
  });
})();
