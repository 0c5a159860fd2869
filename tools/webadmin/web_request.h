#pragma once
// One request to the sysop's web page and its answer, as plain values: the HTTP library
// fills the request and sends the answer, and everything between is ordinary code that the
// tests and the fuzz target call directly.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace webadmin {

struct WebRequest {
  std::string method;   // "GET", "POST"
  std::string path;     // without the query
  std::string query;    // after '?', still encoded
  std::string body;     // a POST's form, application/x-www-form-urlencoded
  std::string cookies;  // the Cookie header
  std::string address;  // the caller's address
  bool viaHttps = false;  // a TLS proxy in front said so (X-Forwarded-Proto: https)
};

struct WebResponse {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The decoded fields of a query or form; a name given twice keeps its first value.
using FormFields = std::map<std::string, std::string>;

}  // namespace webadmin
