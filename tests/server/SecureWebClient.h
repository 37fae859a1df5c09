// A small HTTPS client of a test server's web service (libcurl): one
// request at a time, redirects not followed, the server's certificate
// verified against its trust file.
#pragma once

#include <curl/curl.h>

#include <string>

namespace servertest {

struct WebReply {
    long status = 0;  // 0: no answer
    std::string body, location;
};

class SecureWebClient {
public:
    SecureWebClient(int port, std::string trust)
        : m_base("https://127.0.0.1:" + std::to_string(port)), m_trust(std::move(trust))
    {
    }

    // `method` "GET" or "POST"; a POST with an empty body sends none.
    WebReply Request(const std::string &method, const std::string &target, const std::string &body = {}) const
    {
        WebReply r;
        CURL *curl = curl_easy_init();
        if (!curl)
            return r;
        const std::string url = m_base + target;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_trust.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        if (method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &SecureWebClient::Body);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
        if (curl_easy_perform(curl) == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
            char *location = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                r.location = location;
        }
        curl_easy_cleanup(curl);
        return r;
    }
    WebReply Get(const std::string &target) const { return Request("GET", target); }
    WebReply Post(const std::string &target, const std::string &body = {}) const
    {
        return Request("POST", target, body);
    }

private:
    static size_t Body(char *p, size_t size, size_t n, void *user)
    {
        static_cast<std::string *>(user)->append(p, size * n);
        return size * n;
    }
    std::string m_base, m_trust;
};

}  // namespace servertest
