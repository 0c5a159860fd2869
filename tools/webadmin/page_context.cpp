/*
 * Looks request fields up by name; a field that is missing and one sent empty both read as "".
 */
#include "webadmin/page_context.h"

namespace webadmin {

namespace {

std::string Lookup(const FormFields& fields, const std::string& name) {
  auto it = fields.find(name);
  return it == fields.end() ? "" : it->second;
}

}  // namespace

std::string PageContext::Query(const std::string& name) const { return Lookup(query, name); }
std::string PageContext::Field(const std::string& name) const { return Lookup(form, name); }

}  // namespace webadmin
