/*
 * Builds the markup of the pages as strings. The small builders escape their names, values and
 * labels through Html, and PostForm wraps finished pieces together with the session's token.
 * PageHtml puts the frame around a finished body: heading, menu, notice and problem. Finished
 * markup is passed on as it is, so a text has to be escaped before it becomes part of an inner or
 * body argument.
 */
#include "webadmin/html.h"

#include "text/utf8_text.h"

namespace webadmin {

namespace {

// Pairs of path and label, shown in this order. The labels go into the menu unescaped, so they
// have to be valid markup as written here.
constexpr const char* kMenu[][2] = {
    {"/nodes", "Nodes"},     {"/users", "Users"},         {"/bases", "Message bases"},
    {"/areas", "File areas"}, {"/files", "Files"},        {"/doors", "Doors"},
    {"/bulletins", "Bulletins"}, {"/logs", "Logs"},       {"/settings", "system.cnf"},
};

std::string Menu(const std::string& token) {
  std::string menu = "<nav>";
  for (const auto& [path, label] : kMenu)
    menu += std::string("<a href=\"") + path + "\">" + label + "</a> ";
  // Logging off is a form and not a link, so it is posted with the token like the other changes.
  menu += PostForm("/logoff", token, SubmitButton("Log off"), "logoff");
  return menu + "</nav>";
}

}  // namespace

// Works byte by byte, which is fine for UTF-8: the bytes of a multi-byte character are all 0x80 or
// above and match none of the cases. The reserve is only a lower bound, as an entity is longer
// than its character.
std::string Html(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Converts first and escapes second, so the escaping sees the characters that reach the page.
std::string BoardHtml(std::string_view cp437) { return Html(tolvan::Cp437AsUtf8(cp437)); }

std::string TokenField(const std::string& token) { return HiddenInput("csrf", token); }

// The action and class are escaped here, but inner is inserted as markup and must come from the
// builders or be escaped by the caller.
std::string PostForm(const std::string& action, const std::string& token, const std::string& inner,
                     const std::string& cssClass) {
  return "<form method=\"post\" action=\"" + Html(action) + "\"" +
         (cssClass.empty() ? "" : " class=\"" + Html(cssClass) + "\"") + ">" +
         TokenField(token) + inner + "</form>";
}

std::string TextInput(const std::string& name, const std::string& value, const std::string& label,
                      int size, const std::string& type) {
  return "<label>" + Html(label) + " <input type=\"" + Html(type) + "\" name=\"" + Html(name) +
         "\" value=\"" + Html(value) + "\" size=\"" + std::to_string(size) + "\"></label> ";
}

std::string HiddenInput(const std::string& name, const std::string& value) {
  return "<input type=\"hidden\" name=\"" + Html(name) + "\" value=\"" + Html(value) + "\">";
}

// A browser sends the field, with value 1, only when the box is ticked; an unticked box is missing
// from the form altogether.
std::string CheckBox(const std::string& name, const std::string& label) {
  return "<label><input type=\"checkbox\" name=\"" + Html(name) + "\" value=\"1\"> " +
         Html(label) + "</label> ";
}

std::string SubmitButton(const std::string& label) {
  return "<button type=\"submit\">" + Html(label) + "</button>";
}

// The options have no value attribute, so the browser posts the option's text. If chosen matches
// none of the choices, nothing is marked and a browser shows the first.
std::string Choice(const std::string& name, const std::string& chosen,
                   std::initializer_list<std::string> choices, const std::string& label) {
  std::string out = "<label>" + Html(label) + " <select name=\"" + Html(name) + "\">";
  for (const std::string& c : choices)
    out += "<option" + std::string(c == chosen ? " selected" : "") + ">" + Html(c) + "</option>";
  return out + "</select></label> ";
}

std::string PageHtml(const PageParts& parts) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" + Html(parts.title) + " - " + Html(parts.board) + "</title>"
      "<link rel=\"stylesheet\" href=\"/admin.css\">";
  if (parts.liveScript) page += "<script src=\"/nodes.js\" defer></script>";
  page += "</head><body><header><h1>" + Html(parts.board) + "</h1>";
  // The log-on page has no token yet, and the menu's log-off form would need one.
  if (!parts.token.empty()) page += Menu(parts.token);
  page += "</header><main><h2>" + Html(parts.title) + "</h2>";
  if (!parts.notice.empty()) page += "<p class=\"notice\" id=\"notice\">" + Html(parts.notice) + "</p>";
  if (!parts.problem.empty())
    page += "<p class=\"problem\" id=\"problem\">" + Html(parts.problem) + "</p>";
  return page + parts.body + "</main></body></html>\n";
}

}  // namespace webadmin
