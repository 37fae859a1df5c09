/*
 * Serves the files of a folder, two built-in paths and the paths of registered handlers through
 * libmicrohttpd, with one daemon and one thread each for the plain and the TLS site. A request
 * passes from OnTarget, which keeps the raw target, through OnRequest, called several times per
 * request, to either AnswerByHandler or Answer, and OnCompleted then prepares the connection for
 * its next request. Beside the daemons one watcher thread cuts connections whose request head
 * takes too long. It shares the set of connections and their deadlines with the daemon threads
 * under m_lock. Key and handlers are copied into a site when it starts, so they must be set
 * before.
 */
#include "WebService.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "AdvertLink.h"
#include "ByteRanges.h"
#include "Log.h"
#include "PageTemplate.h"
#include "Query.h"

namespace platform_server {

namespace {

using Clock = std::chrono::steady_clock;

// More header lines than this answer 431, whatever their size.
constexpr unsigned kMaxHeaderLines = 100;
// More ranges than this in one request answer 416 (Range).
constexpr std::size_t kMaxRanges = 8;

// Picks the type from the extension after the last dot, whatever its case, so "Logo.PNG" gives
// image/png.
const char *MimeType(const std::string &path)
{
    static const struct {
        const char *ext, *type;
    } kTypes[] = {
        {"htm", "text/html"},
        {"html", "text/html"},
        {"txt", "text/plain"},
        {"css", "text/css"},
        {"csv", "text/csv"},
        {"vtt", "text/vtt"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"xml", "application/xml"},
        {"xht", "application/xhtml+xml"},
        {"xhtml", "application/xhtml+xml"},
        {"xslt", "application/xslt+xml"},
        {"atom", "application/atom+xml"},
        {"rss", "application/rss+xml"},
        {"png", "image/png"},
        {"apng", "image/apng"},
        {"gif", "image/gif"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"bmp", "image/bmp"},
        {"ico", "image/x-icon"},
        {"svg", "image/svg+xml"},
        {"webp", "image/webp"},
        {"avif", "image/avif"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"mp3", "audio/mp3"},
        {"mpga", "audio/mpeg"},
        {"wav", "audio/wave"},
        {"weba", "audio/webm"},
        {"mp4", "video/mp4"},
        {"mpeg", "video/mpeg"},
        {"webm", "video/webm"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"pdf", "application/pdf"},
        {"wasm", "application/wasm"},
        {"zip", "application/zip"},
        {"gz", "application/gzip"},
        {"tar", "application/x-tar"},
        {"7z", "application/x-7z-compressed"},
    };
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension and goes out
    // as a plain download.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string ext = path.substr(dot + 1);
        for (char &c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto &t : kTypes)
            if (ext == t.ext)
                return t.type;
    }
    // Downloads (setup programs, packs) and whatever else is not known.
    return "application/octet-stream";
}

// The value of one hex digit in either case, 'F' giving 15, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The file below `root` that a request target names (the raw target, as
// the request line holds it). 0, or the status of the refusal: 400 for a
// bad escape or a NUL byte, 404 for a path that climbs out of the root.
int ResolveTarget(std::string_view target, const std::string &root, std::string &file)
{
    // The query is cut off before decoding, so an escaped "%3F" stays part of the file name.
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/')
        return 400;
    std::string path;
    for (std::size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            // Both digits must lie inside the target, and -1 for the first carries over to the
            // second. "%41" becomes 4 * 16 + 1 = 65, 'A', while "%4" at the end is refused.
            const int hi = i + 2 < target.size() ? HexDigit(target[i + 1]) : -1;
            const int lo = hi >= 0 ? HexDigit(target[i + 2]) : -1;
            if (lo < 0)
                return 400;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // The name later goes to open() as a C string, which would end at a NUL and so name a
        // different file.
        if (c == '\0')
            return 400;
        path += c;
    }
    // These views point into `path`, which must not change while they are in use. Splitting comes
    // after decoding, so an escaped slash or "%2e%2e" is treated exactly like the plain form.
    std::vector<std::string_view> parts;
    std::string_view rest = std::string_view(path).substr(1);
    bool folder = true;  // the target names a folder: its index page
    for (bool more = true; more;) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        more = slash != std::string_view::npos;
        rest = more ? rest.substr(slash + 1) : std::string_view();
        // Overwritten for each part, so the last one decides: "/a/" and "/a/.." ask for an index
        // page, "/a" for a file.
        folder = part.empty() || part == "." || part == "..";
        if (part == "..") {
            // There is nothing left to go up from. "/a/../b" is fine, but "/a/../../b" has already
            // used up "a" at its second "..".
            if (parts.empty())
                return 404;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    file = root;
    for (const auto &p : parts)
        (file += '/') += p;
    if (folder)
        file += "/index.html";
    return 0;
}

MHD_Response *EmptyResponse()
{
    return MHD_create_response_from_buffer(0, const_cast<char *>(""), MHD_RESPMEM_PERSISTENT);
}

// Takes over the caller's reference to `r`: the connection keeps its own while sending, so nobody
// may use `r` after this. A null response gives MHD_NO, on which libmicrohttpd closes the
// connection.
MHD_Result Queue(MHD_Connection *c, unsigned status, MHD_Response *r)
{
    if (!r)
        return MHD_NO;
    const MHD_Result ok = MHD_queue_response(c, status, r);
    MHD_destroy_response(r);
    return ok;
}

// A multipart/byteranges body, read from the file part by part: only the
// part headers are held in memory.
struct Multipart {
    // Either a text or a stretch of the file; an empty text is what marks a file piece.
    struct Piece {
        std::string text;                      // part headers, or
        std::uint64_t offset = 0, length = 0;  // bytes of the file
        std::uint64_t Size() const { return text.empty() ? length : text.size(); }
    };
    // Owned by this object once set, and closed with it.
    int fd = -1;
    std::vector<Piece> pieces;
    std::uint64_t total = 0;

    ~Multipart()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // libmicrohttpd asks for the bytes at `pos`, and each call serves from one piece only; a short
    // result makes it ask again. With 80 bytes of text followed by a file piece of 100 bytes at
    // offset 500, pos 90 skips 10 and reads at most 90 bytes from offset 510.
    static ssize_t Read(void *cls, std::uint64_t pos, char *buf, std::size_t max)
    {
        auto *m = static_cast<Multipart *>(cls);
        std::uint64_t start = 0;
        for (const auto &p : m->pieces) {
            const std::uint64_t size = p.Size();
            if (pos < start + size) {
                const std::uint64_t skip = pos - start;
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(max, size - skip));
                if (!p.text.empty()) {
                    std::memcpy(buf, p.text.data() + skip, n);
                    return static_cast<ssize_t>(n);
                }
                // pread leaves the file position alone. Nothing read means the file has become
                // shorter or failed; as the total length is already promised, the transfer is
                // broken off. A result of 0 would only make libmicrohttpd ask again.
                const ssize_t got = ::pread(m->fd, buf, n, static_cast<off_t>(p.offset + skip));
                return got > 0 ? got : MHD_CONTENT_READER_END_WITH_ERROR;
            }
            start += size;
        }
        return MHD_CONTENT_READER_END_OF_STREAM;
    }
    // Called by libmicrohttpd when the response is destroyed, which also closes the file.
    static void Free(void *cls) { delete static_cast<Multipart *>(cls); }
};

// Twelve random bytes written as 24 hex digits. The file is not searched for the boundary, so its
// length is what makes a chance match in the content unlikely.
std::string Boundary()
{
    unsigned char bytes[12];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        std::memset(bytes, 0x5a, sizeof bytes);
    static const char hex[] = "0123456789abcdef";
    std::string out = "hall-byteranges-";
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

void MhdLog(void *, const char *fmt, va_list ap)
{
    char line[512];
    std::vsnprintf(line, sizeof line, fmt, ap);
    std::size_t n = std::strlen(line);
    // The message's own line ends are taken off so that it makes one log entry. Messages over 511
    // characters are cut by the buffer.
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = '\0';
    LogLine(2, "web: %s", line);
}

// An empty file counts as a failure too, as no certificate or key can come from it.
bool ReadWholeFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return !out.empty();
}

}  // namespace

// One connection of a site, from its accept to its close. The deadline of
// its request head (`deadline`, `inHead`) is read by the watcher thread,
// under the service's lock; `target` only by libmicrohttpd's thread.
struct WebService::Connection {
    // The socket belongs to libmicrohttpd; it is kept here only so that the watcher can shut it
    // down.
    int fd = -1;
    bool inHead = true;
    // Set once the socket is shut down, so that later rounds of the watcher neither repeat that
    // nor log it again before the connection is gone.
    bool cut = false;
    Clock::time_point deadline;
    std::string target;             // the raw request target of the current request
    WebHandler *handler = nullptr;  // of the current request, when its path has one
    std::string body;               // the current request's body, for its handler
    bool bodyTooLarge = false;
};

// Everything one daemon needs, handed to its callbacks as their `cls`. The settings are filled in
// before the daemon starts and only read afterwards, so the callbacks use them without a lock.
struct WebService::Site {
    WebService *owner = nullptr;
    std::string root;
    std::string adKey;  // never logged
    WebLimits limits;
    std::vector<WebHandler *> handlers;
    bool tls = false;
    std::string certPem, keyPem;
    MHD_Daemon *daemon = nullptr;

    ~Site()
    {
        // Stopping ends the daemon's thread and closes its remaining connections, which calls
        // OnConnection once more for each. The other members and the owner are still alive here,
        // but m_lock must not be held, because that callback takes it.
        if (daemon)
            MHD_stop_daemon(daemon);
    }

    Clock::time_point Deadline() const { return Clock::now() + std::chrono::seconds(limits.headTimeout); }

    // The connection's context is the pointer OnConnection stored at the accept, so this needs no
    // lookup and no lock.
    static Connection *Of(MHD_Connection *c)
    {
        const MHD_ConnectionInfo *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Connection *>(info->socket_context) : nullptr;
    }

    // The head deadline runs from the accept (so it covers the TLS
    // handshake too) and again from the end of every answer.
    static void OnConnection(void *cls, MHD_Connection *c, void **context, MHD_ConnectionNotificationCode code)
    {
        auto *site = static_cast<Site *>(cls);
        WebService &svc = *site->owner;
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto *conn = new Connection;
            const MHD_ConnectionInfo *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
            conn->fd = info ? info->connect_fd : -1;
            conn->deadline = site->Deadline();
            *context = conn;
            std::lock_guard<std::mutex> lock(svc.m_lock);
            svc.m_connections.insert(conn);
            // With no connections the watcher sleeps without a time limit, so a new one has to
            // wake it.
            svc.m_wake.notify_one();
            return;
        }
        // Called before libmicrohttpd closes the socket: once the
        // connection is off the watched set its descriptor is never used.
        auto *conn = static_cast<Connection *>(*context);
        if (!conn)
            return;
        {
            std::lock_guard<std::mutex> lock(svc.m_lock);
            svc.m_connections.erase(conn);
        }
        // Deleted only after it has left the set, so the watcher can no longer reach it.
        delete conn;
        *context = nullptr;
    }

    static void *OnTarget(void *, const char *uri, MHD_Connection *c)
    {
        if (Connection *conn = Of(c))
            conn->target = uri ? uri : "";
        // This value becomes the first `*request` that OnRequest sees. It has to be null, since
        // OnRequest knows the first call of a request by that.
        return nullptr;
    }

    // Starts the wait for the next request head on a connection that stays open, so an idle
    // connection is also cut once headTimeout has passed.
    static void OnCompleted(void *cls, MHD_Connection *c, void **, MHD_RequestTerminationCode)
    {
        auto *site = static_cast<Site *>(cls);
        if (Connection *conn = Of(c)) {
            std::lock_guard<std::mutex> lock(site->owner->m_lock);
            conn->inHead = true;
            conn->deadline = site->Deadline();
        }
    }

    static MHD_Result OnRequest(void *cls, MHD_Connection *c, const char *, const char *method, const char *,
                                const char *upload, std::size_t *uploadSize, void **request)
    {
        // The first call comes with the head. Without a body the answer
        // waits for the next call, so that the connection stays open for
        // the next request; a body, which no request here needs, is not
        // waited for: the answer goes at once and the connection closes.
        static int headSeen, answered;
        // The two statics serve only by their addresses, as marks for how far the request has
        // come: null, then the head seen, then answered.
        auto *site = static_cast<Site *>(cls);
        Connection *conn = Of(c);
        // A handler's request is the exception: its small body is kept.
        if (*request == &headSeen && *uploadSize && conn && conn->handler) {
            // With 4000 bytes kept, 200 more would make 4200 and pass the limit of 4096. The rest
            // of the body is still taken in, and the refusal goes out with the last call.
            if (conn->body.size() + *uploadSize > kMaxWebBody)
                conn->bodyTooLarge = true;
            else
                conn->body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        if (*request == &answered || (*request == &headSeen && *uploadSize)) {
            *uploadSize = 0;
            // Reporting the upload as used up drops the data; whatever is left unused would be
            // offered again.
            return MHD_YES;
        }
        if (!*request) {
            *request = &headSeen;
            if (conn) {
                std::lock_guard<std::mutex> lock(site->owner->m_lock);
                // The head is complete, so the watcher leaves the connection alone until
                // OnCompleted.
                conn->inHead = false;
            }
            if (conn) {
                // Chosen once per request, because the connection and its fields are used again
                // for the next one. The old body and flag go at the same time.
                conn->handler = site->HandlerOf(conn->target);
                conn->body.clear();
                conn->bodyTooLarge = false;
            }
            const char *length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            // A body shows itself by a length other than "0" or by a transfer encoding, since a
            // chunked body has no length.
            const bool body = (length && std::strcmp(length, "0") != 0) ||
                              MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
            if (!body || (conn && conn->handler))
                return MHD_YES;
        }
        *request = &answered;
        // Reached at once for a body nobody will read, otherwise on the later call that brings no
        // more data.
        if (conn && conn->handler)
            return site->AnswerByHandler(c, *conn, method ? method : "");
        // Without its raw target (never expected) the request is not answered.
        return conn ? site->Answer(c, conn->target, method ? method : "") : MHD_NO;
    }

    // The first handler in the list that serves the path gets the request. The plain site's list
    // stays empty, so such paths are looked up there as files.
    WebHandler *HandlerOf(const std::string &target) const
    {
        const std::string_view path = std::string_view(target).substr(0, target.find_first_of("?#"));
        for (WebHandler *h : handlers)
            if (h->Serves(path))
                return h;
        return nullptr;
    }

    MHD_Result AnswerByHandler(MHD_Connection *c, Connection &conn, const std::string &method) const
    {
        // Without a callback the function only counts the header lines: 100 pass, 101 are refused.
        // When the body is too large as well, the header refusal wins.
        const bool tooManyLines = MHD_get_connection_values(c, MHD_HEADER_KIND, nullptr, nullptr) >
                                  static_cast<int>(kMaxHeaderLines);
        if (conn.bodyTooLarge || tooManyLines) {
            MHD_Response *r = EmptyResponse();
            MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
            return Queue(c, tooManyLines ? MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE : MHD_HTTP_CONTENT_TOO_LARGE, r);
        }
        WebRequest request{method, conn.target, std::move(conn.body)};
        // A moved-from string has no defined content, and the connection may carry another
        // request.
        conn.body.clear();
        // Runs on the site's only thread, so a slow handler holds up the site's other connections.
        const WebAnswer a = conn.handler->Answer(request);
        // The answer is sent after this function has returned and `a` is gone, so the response
        // needs its own copy of the body.
        MHD_Response *r = MHD_create_response_from_buffer(a.body.size(), const_cast<char *>(a.body.data()),
                                                          MHD_RESPMEM_MUST_COPY);
        if (!r)
            return MHD_NO;
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, a.type.c_str());
        MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
        if (!a.location.empty())
            MHD_add_response_header(r, MHD_HTTP_HEADER_LOCATION, a.location.c_str());
        return Queue(c, a.status, r);
    }

    // Checks go from cheap to costly: header count, method, the two built-in paths, then the file
    // with its ranges. HEAD takes the same way as GET, since libmicrohttpd leaves out the body
    // itself.
    MHD_Result Answer(MHD_Connection *c, const std::string &target, const std::string &method) const
    {
        if (MHD_get_connection_values(c, MHD_HEADER_KIND, nullptr, nullptr) > static_cast<int>(kMaxHeaderLines)) {
            MHD_Response *r = EmptyResponse();
            MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
            return Queue(c, MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, r);
        }
        // Other methods get 404, as if the path did not exist.
        if (method != MHD_HTTP_METHOD_GET && method != MHD_HTTP_METHOD_HEAD)
            return Queue(c, MHD_HTTP_NOT_FOUND, EmptyResponse());
        const std::string_view path = std::string_view(target).substr(0, target.find_first_of("?#"));
        if (path == kAdvertLinkPath) {
            const bool accepted = AdvertQueryAccepted(QueryOf(target), adKey);
            // Only the outcome is logged, as the query takes part in a check against the key.
            LogLine(2, "web: advert link %s", accepted ? "accepted" : "refused");
            const std::string page = AdvertLinkPage(accepted);
            MHD_Response *r = MHD_create_response_from_buffer(page.size(), const_cast<char *>(page.data()),
                                                              MHD_RESPMEM_MUST_COPY);
            if (r)
                MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html; charset=gbk");
            return Queue(c, accepted ? MHD_HTTP_OK : MHD_HTTP_FORBIDDEN, r);
        }
        std::string file;
        // Here the query names the page, so the result of PageFile is joined to the root directly
        // and does not pass through ResolveTarget.
        if (path == kPageTemplatePath) {
            const std::string page = PageFile(QueryOf(target));
            if (page.empty())
                return Queue(c, MHD_HTTP_NOT_FOUND, EmptyResponse());
            file = root + "/" + page;
        } else if (const int refused = ResolveTarget(target, root, file)) {
            return Queue(c, static_cast<unsigned>(refused), EmptyResponse());
        }
        // Without O_NONBLOCK, opening a named pipe would wait for a writer and stop the site's
        // only thread.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st {};
        // The checks use the opened descriptor, so they hold for the very file that is sent.
        // Opening a folder for reading works, which is why the type is tested; a folder named
        // without its closing slash thus gives 404.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            return Queue(c, MHD_HTTP_NOT_FOUND, EmptyResponse());
        }
        const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        const char *rangeHeader = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_RANGE);
        const RangeChoice choice = ChooseRanges(rangeHeader ? rangeHeader : "", size, kMaxRanges);
        const char *type = MimeType(file);
        const std::string total = std::to_string(size);

        if (choice.kind == RangeChoice::Unsatisfiable) {
            ::close(fd);
            MHD_Response *r = EmptyResponse();
            MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_RANGE, ("bytes */" + total).c_str());
            return Queue(c, MHD_HTTP_RANGE_NOT_SATISFIABLE, r);
        }
        MHD_Response *r = nullptr;
        unsigned status = MHD_HTTP_OK;
        if (choice.kind == RangeChoice::Whole) {
            if (size == 0) {
                ::close(fd);
                r = EmptyResponse();
            } else {
                // From here the response owns the descriptor and closes it when destroyed. An
                // empty file needs none, so it was closed above.
                r = MHD_create_response_from_fd_at_offset64(size, fd, 0);
            }
            if (r)
                MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
        } else if (choice.ranges.size() == 1) {
            const ByteRange &b = choice.ranges.front();
            status = MHD_HTTP_PARTIAL_CONTENT;
            r = MHD_create_response_from_fd_at_offset64(b.Length(), fd, b.first);
            if (r) {
                MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
                // Both ends are inclusive: the first hundred bytes of a file of 1000 read "bytes
                // 0-99/1000".
                const std::string range = "bytes " + std::to_string(b.first) + "-" + std::to_string(b.last) + "/" +
                                          total;
                MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_RANGE, range.c_str());
            }
        } else {
            status = MHD_HTTP_PARTIAL_CONTENT;
            auto *body = new Multipart;
            // The descriptor now belongs to `body`, so the failure path below deletes `body` and
            // returns without reaching the close at the end.
            body->fd = fd;
            const std::string boundary = Boundary();
            for (const ByteRange &b : choice.ranges) {
                Multipart::Piece head;
                // The line break before a boundary belongs to the boundary and not to the data
                // before it, so only the first part goes without. Two ranges make five pieces:
                // header, bytes, header, bytes, end.
                head.text = (body->pieces.empty() ? "--" : "\r\n--") + boundary + "\r\nContent-Type: " + type +
                            "\r\nContent-Range: bytes " + std::to_string(b.first) + "-" + std::to_string(b.last) + "/" +
                            total + "\r\n\r\n";
                body->pieces.push_back(head);
                Multipart::Piece part;
                part.offset = b.first;
                part.length = b.Length();
                body->pieces.push_back(part);
            }
            Multipart::Piece end;
            end.text = "\r\n--" + boundary + "--\r\n";
            body->pieces.push_back(end);
            for (const auto &p : body->pieces)
                body->total += p.Size();
            // The total must match what Read delivers, because it is announced as the length. Read
            // gets a buffer of 16 KiB, and on success the response takes over `body`.
            r = MHD_create_response_from_callback(body->total, 16 * 1024, &Multipart::Read, body, &Multipart::Free);
            if (!r) {
                delete body;
                return MHD_NO;
            }
            MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE,
                                    ("multipart/byteranges; boundary=" + boundary).c_str());
        }
        if (!r) {
            ::close(fd);
            return MHD_NO;
        }
        MHD_add_response_header(r, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
        return Queue(c, status, r);
    }
};

WebService::WebService() = default;
WebService::~WebService() { Stop(); }

// Starts the daemon of the site in `slot` and returns the port really bound, which differs from
// the one asked for when that is 0 and the system chooses. -1 comes with a text in `error`.
int WebService::Run(std::unique_ptr<Site> &slot, const std::string &listen, int port, std::string &error)
{
    Site &site = *slot;
    const std::string where = listen + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    // An empty listen address is passed as null, which with AI_PASSIVE means all local addresses.
    // Only the first address found is used.
    if (::getaddrinfo(listen.empty() ? nullptr : listen.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 ||
        !found) {
        error = "web service cannot listen on " + where;
        return -1;
    }
    // poll(), not epoll: libmicrohttpd 0.9.75 on epoll spins on a TLS
    // connection whose first record is still incomplete.
    unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG;
    // The flag must match the family of the address handed to the daemon.
    if (found->ai_family == AF_INET6)
        flags |= MHD_USE_IPv6;
    // A list that starts with the end mark is empty, so a plain site passes the same argument
    // without any effect. The third entry always ends the list.
    MHD_OptionItem tls[] = {{MHD_OPTION_END, 0, nullptr}, {MHD_OPTION_END, 0, nullptr}, {MHD_OPTION_END, 0, nullptr}};
    if (site.tls) {
        flags |= MHD_USE_TLS;
        tls[0] = {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char *>(site.certPem.c_str())};
        tls[1] = {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char *>(site.keyPem.c_str())};
    }
    // Set before the start, because callbacks may run on the daemon's thread before
    // MHD_start_daemon has returned.
    site.owner = this;
    // Options are read in order, so with the logger first, messages about the later ones already
    // reach MhdLog.
    site.daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Site::OnRequest, &site, MHD_OPTION_EXTERNAL_LOGGER, &MhdLog, nullptr,
        MHD_OPTION_SOCK_ADDR, found->ai_addr, MHD_OPTION_CONNECTION_MEMORY_LIMIT, site.limits.connectionMemory,
        MHD_OPTION_CONNECTION_LIMIT, site.limits.maxConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        site.limits.maxPerAddress, MHD_OPTION_CONNECTION_TIMEOUT, site.limits.idleTimeout, MHD_OPTION_NOTIFY_CONNECTION,
        &Site::OnConnection, &site, MHD_OPTION_URI_LOG_CALLBACK, &Site::OnTarget, &site, MHD_OPTION_NOTIFY_COMPLETED,
        &Site::OnCompleted, &site, MHD_OPTION_ARRAY, tls, MHD_OPTION_END);
    ::freeaddrinfo(found);
    if (!site.daemon) {
        error = "web service cannot listen on " + where + (site.tls ? " with its certificate" : "");
        slot.reset();
        return -1;
    }
    const MHD_DaemonInfo *info = MHD_get_daemon_info(site.daemon, MHD_DAEMON_INFO_BIND_PORT);
    const int bound = info ? info->port : 0;
    if (bound <= 0) {
        error = "web service cannot listen on " + where;
        slot.reset();
        return -1;
    }
    // Both sites share one watcher, started with whichever comes up first. Connections accepted
    // before that are already in the set and are seen in its first round.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_watcher.joinable())
        m_watcher = std::thread([this] { Watch(); });
    return bound;
}

int WebService::Start(const std::string &listen, int port, const std::string &root, const WebLimits &limits,
                      std::string &error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        error = "web root " + root + " is not a folder";
        return -1;
    }
    m_http = std::make_unique<Site>();
    m_http->root = root;
    m_http->adKey = m_adKey;
    m_http->limits = limits;
    return Run(m_http, listen, port, error);
}

int WebService::StartTls(const std::string &listen, int port, const std::string &root, const std::string &cert,
                         const std::string &key, const WebLimits &limits, std::string &error)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        error = "web root " + root + " is not a folder";
        return -1;
    }
    auto site = std::make_unique<Site>();
    // A libmicrohttpd built without TLS is reported in the same way as a file that cannot be read.
    if (!MHD_is_feature_supported(MHD_FEATURE_TLS) || !ReadWholeFile(cert, site->certPem) ||
        !ReadWholeFile(key, site->keyPem)) {
        error = "web service: cannot load the certificate " + cert;
        return -1;
    }
    site->root = root;
    site->adKey = m_adKey;
    site->limits = limits;
    // A copy of the list, so handlers registered later do not reach a site that is already
    // running.
    site->handlers = m_secureHandlers;
    site->tls = true;
    // The site takes its place only after both files are loaded; a failure before this leaves
    // m_https as it was.
    m_https = std::move(site);
    return Run(m_https, listen, port, error);
}

// Holds the lock except while waiting. A connection leaves the set under the same lock before its
// socket is closed, so a descriptor found here cannot have been reused by another connection.
void WebService::Watch()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopping) {
        const auto now = Clock::now();
        for (Connection *c : m_connections)
            if (c->inHead && !c->cut && now >= c->deadline && c->fd >= 0) {
                // libmicrohttpd sees the end of the stream and closes it.
                ::shutdown(c->fd, SHUT_RDWR);
                c->cut = true;
                LogLine(2, "web: a request head took too long; connection closed");
            }
        if (m_connections.empty())
            m_wake.wait(lock);
        else
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
    }
}

void WebService::Stop()
{
    // The sites go first and outside the lock, because closing their connections calls
    // OnConnection, which takes it. After that no callback can touch the set or the watcher.
    m_http.reset();
    m_https.reset();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock so that the watcher cannot miss it between testing the flag and
        // starting to wait.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
}

// Gives 64 lower-case hex digits, or an empty string when the file cannot be opened or read. An
// empty file still has a digest.
std::string FileSha256(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the fail state, yet its bytes count;
        // gcount tells how many there are.
        if (in.gcount() > 0)
            EVP_DigestUpdate(ctx, buf, static_cast<size_t>(in.gcount()));
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, md, &n);
    EVP_MD_CTX_free(ctx);
    if (in.bad())
        return {};  // a read failed: no digest of a part of the file
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

}  // namespace platform_server
