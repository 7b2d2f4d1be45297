/*
 * Picks the proxy per host; a literal such as ::1 has no dot, so it goes direct.
 */
#include "platform/http/HttpSession.h"

namespace qvl::http {

std::string HttpSession::ProxyFor(std::string_view host) const {
  if (options_.proxy.empty() || host.find('.') == std::string_view::npos) {
    return {};
  }
  return options_.proxy;
}

}  // namespace qvl::http
