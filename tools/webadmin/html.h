#pragma once
// The pieces every page is made of. Every text that reaches a page goes through Html() or
// BoardHtml(), so nothing a caller or a file holds can become markup.
#include <string>
#include <string_view>

#include "text/utf8_text.h"

namespace webadmin {

// & < > " ' as entities: safe in element text and in quoted attribute values.
std::string Html(std::string_view utf8);
// A board text (CP437, as stored) shown as it is, codes and all.
std::string BoardHtml(std::string_view cp437);

// The hidden field that carries the session's form token.
std::string TokenField(const std::string& token);
// <form method="post" action="ACTION"> with the token field and `inner`.
std::string PostForm(const std::string& action, const std::string& token, const std::string& inner,
                     const std::string& cssClass = "");
// <label>LABEL <input name=NAME value=VALUE></label>; the value is UTF-8 and escaped here.
std::string TextInput(const std::string& name, const std::string& value, const std::string& label,
                      int size = 30, const std::string& type = "text");
std::string HiddenInput(const std::string& name, const std::string& value);
std::string CheckBox(const std::string& name, const std::string& label);
std::string SubmitButton(const std::string& label);
// <select> of the choices, `chosen` selected.
std::string Choice(const std::string& name, const std::string& chosen,
                   std::initializer_list<std::string> choices, const std::string& label = "");

struct PageParts {
  std::string title;
  std::string board;    // the board's name, for the heading (UTF-8)
  std::string token;    // the session's form token; empty: no menu (the log-on page)
  std::string notice;   // what the last change did (UTF-8)
  std::string problem;  // why it was refused (UTF-8)
  std::string body;     // markup made of the pieces above
  bool liveScript = false;  // the nodes page refreshes itself
};
std::string PageHtml(const PageParts& parts);

}  // namespace webadmin
