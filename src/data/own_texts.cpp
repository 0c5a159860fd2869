/*
 * Builds the first texts of a new board in two ways. The welcome, log-off and news functions
 * return screen sources in which the names stay as brace codes, so they need no identity; the
 * auto-message and the read-me take a BoardIdentity and put its names in as plain text. Nothing
 * here opens or writes a file, and no function depends on another having run.
 */
#include "data/own_texts.h"

#include "data/new_board.h"
#include "text/letter_case.h"

namespace tolvan {

// The literal starts with a line break, so the box begins on the second row. Between the borders a
// row is 59 columns wide, counted without the colour codes but with a name code at its written
// length: the row about answering Y is 2 blanks, 37 characters of text and 20 blanks. A changed
// row must add up the same way to stay in line.
std::string OwnWelcomeSource() {
  return R"(
         {blue}╔═══════════════════════════════════════════════════════════╗
         {blue}║                                                           {blue}║
         {blue}║   {white}{BBSNAME}                                               {blue}║
         {blue}║   {darkgrey}your SysOp is {grey}{sysopName}                               {blue}║
         {blue}║                                                           {blue}║
         {blue}╟───────────────────────────────────────────────────────────╢
         {blue}║  {grey}Log on with your {lightcyan}name{grey} or your {lightcyan}user number{grey}.               {blue}║
         {blue}║  {grey}New here? Type the name you would like to use and        {blue}║
         {blue}║  {grey}answer {yellow}Y{grey} when you are asked to apply.                    {blue}║
         {blue}║                                                           {blue}║
         {blue}║  {grey}No colours? Press {yellow}Ctrl-A{grey} at a prompt to switch ANSI.     {blue}║
         {blue}╚═══════════════════════════════════════════════════════════╝
)";
}

std::string OwnLogoffSource() {
  return R"(
         {blue}╔═══════════════════════════════════════════════════════════╗
         {blue}║                                                           {blue}║
         {blue}║   {white}Thanks for calling {bbsName}!                           {blue}║
         {blue}║                                                           {blue}║
         {blue}╟───────────────────────────────────────────────────────────╢
         {blue}║  {grey}Your time and transfers have been saved.                 {blue}║
         {blue}║  {grey}New messages and files wait for your next call.          {blue}║
         {blue}╚═══════════════════════════════════════════════════════════╝
)";
}

// `date` goes in unchecked between two raw literals. The first has no leading line break, so this
// box starts on the first row.
std::string OwnNewsSource(const std::string& date) {
  return R"({blue}╔═════════════════════════════════════════════════════════════════════════════╗
{blue}║ {lightcyan}{BBSNAME} {darkgrey}░▒▓ {white}System News                                      {darkgrey}newest first {blue}║
{blue}╚═════════════════════════════════════════════════════════════════════════════╝

  {yellow})" + date + R"(  {white}Board opened
  {grey}Welcome to {bbsName}! Your SysOp is {sysopName}.
  {grey}Say hello in the message bases (M at the main menu), and page the
  {grey}SysOp with C when you would like a chat.
)";
}

// Line ends are written out here because the text mixes CR LF with bare CR; the loop in OwnReadMe
// would turn its CR LF into CR CR LF.
std::string OwnAutoMessage(const BoardIdentity& identity) {
  // The author's line, then the text with CR between its lines, ended by CR CR LF.
  return identity.sysopName + "\r\nWelcome To " + identity.bbsName +
         "!\rWrite Your Own Auto-Message With W\rIn The Auto-Message Menu.\r\r\n";
}

std::string OwnReadMe(const BoardIdentity& identity) {
  const std::string title = ToUpper(identity.bbsName) + " - READ ME FIRST";
  // The rule of = signs takes its length from the title: a board name of 6 letters gives 6 + 16 =
  // 22 of them.
  const std::string text = title + "\n" + std::string(title.size(), '=') + "\n\n" +
                           "Welcome to " + identity.bbsName + ", run by " + identity.sysopName +
                           ".\n" + R"(Messages, e-mail, file transfers, doors, bulletins and chat with the
SysOp are all here.

Getting around
--------------
  ?   shows the menu of the place you are in
  M   message bases          F   file areas
  E   write e-mail           O   doors
  C   page the SysOp         G   log off

Downloading
-----------
Press F for the file area, L to list the files, then D and the file
name. Choose Zmodem if your terminal program has it: it starts by
itself and can send up to three files in one batch.

Uploading
---------
Press U in the file menu, type a name of up to 12 characters and a
short description, pick the protocol and start the upload in your
terminal program.

Enjoy your stay!
)";
  // The text above is put together with bare LF, and this single pass makes each one CR LF.
  std::string crLf;
  for (char c : text) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crLf;
}

}  // namespace tolvan
