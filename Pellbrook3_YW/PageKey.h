// Whether the site's page links may carry the player's key (the MD5 text of
// the password): only to the platform's own web host, and only over TLS.
// Any other template gets the links with an empty key.
#pragma once

namespace PageKey {

// True when `pageTemplate` is an https address whose host, with its port
// when it names one, is `webHost` ("host" or "host:port"; the host's case
// does not count). False for an empty web host.
bool CarriesKey(const char *pageTemplate, const char *webHost);

}  // namespace PageKey
