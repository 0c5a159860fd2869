#pragma once
// application/x-www-form-urlencoded fields and the Cookie header, decoded.
#include <string>
#include <string_view>

#include "webadmin/web_request.h"

namespace webadmin {

// "a=1&b=x+y%21" -> {a: "1", b: "x y!"}. A broken %-escape stands as written.
FormFields DecodeForm(std::string_view encoded);
// The value of cookie `name` in a Cookie header; empty when it is not there.
std::string CookieValue(std::string_view header, std::string_view name);
// A value for a URL's query: everything but letters, digits and "-_.~" %-escaped.
std::string EncodeQueryValue(std::string_view text);

}  // namespace webadmin
