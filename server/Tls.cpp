// TLS of the server's ports. Without a configured certificate the server
// makes its own: a self-signed P-256 certificate for the listen address,
// kept in the data folder and reused while it is valid for that address.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Log.h"
#include "MainService.h"

namespace platform_server {

namespace {

// Adds one extension given in OpenSSL's text form, such as "critical,CA:TRUE". False when the
// value cannot be parsed or the extension cannot be added.
bool AddExt(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as issuer and as subject because it signs itself. The "hash" key
    // identifier is computed from the subject's public key, so the key must be set before that
    // extension is added.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not the call worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// True when the files hold a certificate that is valid now and names the address.
bool Usable(const std::string &certPath, const std::string &keyPath, const std::string &address)
{
    FILE *f = std::fopen(certPath.c_str(), "r");
    if (!f)
        return false;
    X509 *cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!cert)
        return false;
    // The comparison is positive while the end date lies ahead and 0 on an error, so a date that
    // cannot be read counts as expired. The address check gives 1 only for a match; its error
    // results are negative, hence the comparison with 1.
    bool ok = X509_cmp_current_time(X509_get0_notAfter(cert)) > 0 && X509_check_ip_asc(cert, address.c_str(), 0) == 1;
    X509_free(cert);
    std::error_code ec;
    return ok && std::filesystem::exists(keyPath, ec);
}

// Makes the key and the certificate in memory, then writes both as PEM files. Failures before the
// writing and during it set different errors, and both paths end at the same two frees.
bool Generate(const std::string &certPath, const std::string &keyPath, const std::string &address, std::string &error)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        unsigned char serial[16];
        RAND_bytes(serial, sizeof serial);
        // With the top bit cleared the number stays below 2^127, so its DER form fits 16 bytes
        // without a leading zero byte.
        serial[0] &= 0x7f;
        BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
        // The field counts from 0, so 2 means X.509 version 3, the version that allows extensions.
        X509_set_version(cert, 2);
        // Starting an hour back lets clients whose clock is somewhat slow accept the certificate
        // at once. The end is 825 days ahead, 71,280,000 seconds.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24 * 825);
        X509_set_pubkey(cert, key);
        // A name of its own per certificate, so that trust files may hold several.
        char *hex = BN_bn2hex(bn);
        const std::string cn = std::string("platform-server ") + (hex ? hex : "");
        OPENSSL_free(hex);
        BN_free(bn);
        // This is the certificate's own name object and not a copy, so the entry added next
        // changes the certificate directly. It is not freed here.
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn.c_str()), -1,
                                   -1, 0);
        // The name is copied, so this has to come after the CN entry is in. Issuer equal to
        // subject is what marks the certificate as self-signed.
        X509_set_issuer_name(cert, name);
        std::string san = "IP:" + address + ",DNS:localhost";
        if (address != "127.0.0.1")
            san += ",IP:127.0.0.1";
        // The signature covers all fields and extensions, so signing comes last in the chain;
        // anything changed afterwards would make it invalid.
        ok = AddExt(cert, NID_subject_alt_name, san.c_str()) &&
             AddExt(cert, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExt(cert, NID_subject_key_identifier, "hash") && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        // The key is written readable by the owner only.
        const std::string tmpKey = keyPath + ".tmp", tmpCert = certPath + ".tmp";
        // fopen asks for mode 0666, which this mask reduces to 0600. The mask belongs to the whole
        // process, so it is put back right after the open, and the certificate file gets the usual
        // mode.
        const mode_t old = umask(077);
        FILE *kf = std::fopen(tmpKey.c_str(), "w");
        umask(old);
        ok = kf && PEM_write_PrivateKey(kf, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (kf)
            std::fclose(kf);
        FILE *cf = ok ? std::fopen(tmpCert.c_str(), "w") : nullptr;
        ok = ok && cf && PEM_write_X509(cf, cert) == 1;
        if (cf)
            std::fclose(cf);
        std::error_code ec;
        if (ok) {
            // Both files are first written under temporary names in the same folders, so each
            // rename replaces an old file in one step and a failed write leaves the old pair in
            // place.
            std::filesystem::rename(tmpKey, keyPath, ec);
            if (!ec)
                std::filesystem::rename(tmpCert, certPath, ec);
            ok = !ec;
        }
        if (!ok)
            error = "cannot write the certificate files " + certPath + " / " + keyPath;
    } else {
        error = "cannot make a certificate";
    }
    // Both frees accept null, which is what they get when creating the key or the certificate
    // failed.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace

// Settles which certificate and key files are used and stores their paths in `cfg`, where
// MakeServerTls reads them, so it has to run first. Configured files are taken as they are; only
// the server's own pair is checked and, where needed, made anew.
bool EnsureCertificate(Config &cfg, std::string &error)
{
    if (!cfg.tlsCert.empty() || !cfg.tlsKey.empty()) {
        if (cfg.tlsCert.empty() || cfg.tlsKey.empty()) {
            error = "tls_cert and tls_key go together";
            return false;
        }
    } else {
        // A store of "data/hall.db" puts the pair into "data"; a bare "hall.db" has no parent
        // path, so the current folder is used.
        std::filesystem::path dir = std::filesystem::path(cfg.store).parent_path();
        if (dir.empty())
            dir = ".";
        cfg.tlsCert = (dir / "server-cert.pem").string();
        cfg.tlsKey = (dir / "server-key.pem").string();
        if (!Usable(cfg.tlsCert, cfg.tlsKey, cfg.listen)) {
            if (!Generate(cfg.tlsCert, cfg.tlsKey, cfg.listen, error))
                return false;
            LogLine(1, "made a self-signed certificate %s", cfg.tlsCert.c_str());
        }
    }
    // The trust file is a copy of the certificate alone, without the key. It is rewritten on each
    // call, so it follows a certificate that was just made.
    if (!cfg.trustOut.empty()) {
        std::ifstream in(cfg.tlsCert, std::ios::binary);
        std::stringstream pem;
        pem << in.rdbuf();
        const std::string tmp = cfg.trustOut + ".tmp";
        std::ofstream(tmp, std::ios::binary) << pem.str();
        std::error_code ec;
        std::filesystem::rename(tmp, cfg.trustOut, ec);
        if (ec || pem.str().empty()) {
            error = "cannot write the trust file " + cfg.trustOut;
            return false;
        }
    }
    return true;
}

std::unique_ptr<asio::ssl::context> MakeServerTls(const Config &cfg, std::string &error)
{
    // Null with `error` untouched means that no certificate is set, while null with a text means
    // that loading failed. The caller has to look at both.
    if (cfg.tlsCert.empty() || cfg.tlsKey.empty())
        return nullptr;
    try {
        // tls_server negotiates the version with the client; the options below take away
        // everything older than TLS 1.2.
        auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        // Reads the whole chain, so intermediate certificates in the same file are sent along. A
        // file that cannot be loaded throws, and the handler below turns that into `error`.
        tls->use_certificate_chain_file(cfg.tlsCert);
        tls->use_private_key_file(cfg.tlsKey, asio::ssl::context::pem);
        return tls;
    } catch (const std::exception &e) {
        error = std::string("TLS: ") + e.what();
        return nullptr;
    }
}

}  // namespace platform_server
