/*
 * Downloads one URL to a local file on a worker thread and posts progress and result to a window.
 * Run stores the request and starts the worker, whose ThreadProc calls Transfer; there libcurl
 * calls OnData, which writes to disk, and OnProgress, which watches for a stop. The bytes go to a
 * file with .part added to its name, renamed to the target once the transfer succeeds. Both
 * callbacks share one TransferState, and atomic members carry the stop flag and the sizes between
 * threads. OpenSession and CloseSession count the users of libcurl's global state.
 */
#include "Ostrel/DownloadFile.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZThreadSystem.h"
#include "platform/PathMap.h"
#include "platform/TrustFile.h"
#include "win32/WinUser.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostrel3 {

namespace {

std::mutex g_sessionLock;
// Open sessions, changed under g_sessionLock: the first one initialises libcurl and the last one
// cleans it up.
int g_sessions = 0;

// The window is told of progress at least this often, whatever the percent.
constexpr DWORD kNoticeBlock = 10240;

// Lives on Transfer's stack during one curl_easy_perform call. After each completed OnData, base
// plus written is the length of the .part file.
struct TransferState {
    DownloadFile *owner = nullptr;
    CURL *curl = nullptr;
    int fd = -1;
    DWORD base = 0;        // bytes on disk before this transfer
    DWORD written = 0;     // bytes of this transfer
    bool checked = false;  // answer code looked at
    bool writeFailed = false;
    int lastPercent = -1;
    DWORD lastBlock = 0;  // received / kNoticeBlock at the last notice
    const std::atomic<bool> *exit = nullptr;
    std::atomic<DWORD> *received = nullptr;
    std::atomic<DWORD> *total = nullptr;
};

// A notice when the percent changed or the received size crossed a block
// boundary since the last one.
void Progress(TransferState *t)
{
    const DWORD received = t->base + t->written;
    const DWORD total = t->total->load();
    // The product is taken in 64 bits, since received * 100 passes 32 bits from about 43 MB. 5000
    // of 20000 bytes give 25; an unknown total gives 0, and then the block number alone brings new
    // notices.
    int percent = total > 0 ? static_cast<int>(static_cast<unsigned long long>(received) * 100 / total) : 0;
    percent = percent > 100 ? 100 : percent;
    const DWORD block = received / kNoticeBlock;
    if (percent == t->lastPercent && block == t->lastBlock)
        return;
    t->lastPercent = percent;
    t->lastBlock = block;
    t->owner->ChangeState(DownloadFile::stateProgress, percent);
}

// The write callback of libcurl: returning fewer bytes than were offered ends the transfer with an
// error. writeFailed tells a disk error from a stop asked for by the exit flag.
size_t OnData(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<TransferState *>(user);
    const size_t bytes = size * count;
    if (t->exit->load())
        return 0;
    if (!t->checked) {
        // One look is enough, as the answer code is known when the first body bytes arrive. It
        // must come before they are written, because it decides where in the file they belong.
        t->checked = true;
        long code = 0;
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
        // A server that ignores the range sends everything again.
        if (t->base > 0 && code == 200) {
            if (::ftruncate(t->fd, 0) != 0 || ::lseek(t->fd, 0, SEEK_SET) != 0) {
                t->writeFailed = true;
                return 0;
            }
            // The file is empty again, so the sizes must no longer count the resumed part.
            t->base = 0;
        }
        // The size as soon as it is announced, so that the first notices
        // already carry their percent.
        curl_off_t length = -1;
        if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            t->total->store(t->base + static_cast<DWORD>(length));
    }
    size_t done = 0;
    // write may take fewer bytes than it is given, so the rest is offered again; a call
    // interrupted by a signal is simply repeated.
    while (done < bytes) {
        const ssize_t n = ::write(t->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            t->writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    t->written += static_cast<DWORD>(bytes);
    t->received->store(t->base + t->written);
    Progress(t);
    return bytes;
}

// libcurl calls this also while no data arrives, so a stop is noticed on a silent link, where
// OnData would not run.
int OnProgress(void *user, curl_off_t dlTotal, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<TransferState *>(user);
    if (t->exit->load())
        return 1;  // aborts the transfer
    // Until the first data is checked, base may still be a resume point that a 200 answer cancels,
    // and a total built on it would be too large.
    if (dlTotal > 0 && t->checked) {
        t->total->store(t->base + static_cast<DWORD>(dlTotal));
        Progress(t);
    }
    return 0;
}

// The address as the log shows it: without its query, which may carry keys.
std::string LogUrl(const std::string &url)
{
    const std::size_t q = url.find_first_of("?#");
    return q == std::string::npos ? url : url.substr(0, q) + "?...";
}

// Tells lost connections from other errors. Transfer reports these as stateBroken when the file
// holds some bytes, so that the download can be resumed.
bool Broken(CURLcode rc)
{
    switch (rc) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return true;
    default: return false;
    }
}

}  // namespace

DWORD DownloadFile::Worker::ThreadProc()
{
    m_owner.Transfer();
    return 0;
}

DownloadFile::DownloadFile(HWND hWnd, UINT message, ZThreadSystem *threads)
    : m_hWnd(hWnd), m_message(message), m_threads(threads), m_worker(*this)
{
}

DownloadFile::~DownloadFile()
{
    // The worker uses this object's members, so they must outlive it: the wait is 5 seconds at
    // first and then, after a log line, without limit.
    if (!m_worker.WaitForExitThread(5000) && m_worker.IAmRunning()) {
        Debug("DownloadFile::~DownloadFile() still downloading %s; waiting", LogUrl(m_url).c_str());
        m_worker.WaitForExitThread(0xFFFFFFFFu);
    }
}

// Each call that returns true needs one CloseSession. A failed initialisation is not counted, so
// the next call tries again.
bool DownloadFile::OpenSession()
{
    std::lock_guard<std::mutex> guard(g_sessionLock);
    if (g_sessions == 0 && curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return false;
    ++g_sessions;
    return true;
}

void DownloadFile::CloseSession()
{
    std::lock_guard<std::mutex> guard(g_sessionLock);
    if (g_sessions > 0 && --g_sessions == 0)
        curl_global_cleanup();
}

// S_OK means only that the worker has started; the outcome comes as a message. The lock keeps two
// callers from both finding the worker idle and starting it twice.
long DownloadFile::Run(const char *url, const char *localFile, DWORD resumeFrom)
{
    std::lock_guard<std::mutex> guard(m_runLock);
    if (!url || !*url || !localFile || !*localFile || !m_threads)
        return ZRet(E_FAIL, "DownloadFile::Run() bad arguments");
    if (m_worker.IAmRunning())
        return ZRet(E_FAIL, "DownloadFile::Run() a download is running");
    // All of this is set before CreateThread, because the worker reads it without taking
    // m_runLock.
    m_url = url;
    m_file = localFile;
    m_resume = resumeFrom;
    m_received = resumeFrom;
    m_total = 0;
    m_exit = false;
    m_noticePending = false;
    if (m_worker.CreateThread(m_threads) != S_OK)
        return ZRet(E_FAIL, "DownloadFile::Run() CreateThread fail!");
    return S_OK;
}

void DownloadFile::Exit(DWORD waitMs)
{
    // The callbacks see the flag and make libcurl give up. The worker may still be running on
    // return if waitMs was too short.
    m_exit = true;
    m_worker.WaitForExitThread(waitMs);
}

bool DownloadFile::IsRunning() const { return m_worker.IAmRunning(); }

long DownloadFile::ChangeState(int state, LPARAM value)
{
    if (!m_hWnd)
        return state;
    // One progress notice waiting is enough: the window reads the sizes.
    if (state == stateProgress && m_noticePending.exchange(true))
        return state;
    // A notice that was not posted can't be handled by the window, so the flag is taken back; left
    // set, it would hold back later progress.
    if (!::PostMessage(m_hWnd, m_message, static_cast<WPARAM>(state), value) && state == stateProgress)
        m_noticePending = false;
    return state;
}

void DownloadFile::Report(int state, LPARAM value)
{
    if (!m_exit.load())
        ChangeState(state, value);
}

void DownloadFile::Transfer()
{
    Report(stateStart, 0);
    const std::string target = platform::MapPath(m_file);
    const std::string part = platform::MapPath(m_file + ".part");
    if (target.empty() || part.empty()) {
        Debug("DownloadFile::Transfer() bad local file %s", m_file.c_str());
        Report(stateFail, 0);
        return;
    }
    // Opened without O_TRUNC, so the bytes of an earlier attempt are still there to resume from.
    const int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Debug("DownloadFile::Transfer() open %s fail!", m_file.c_str());
        Report(stateFail, 0);
        return;
    }
    // Resume from what is really on disk, never beyond it.
    struct stat st {};
    DWORD base = 0;
    // Asked to resume at 8000 with 5000 bytes on disk, base is 5000; with 9000 on disk it is 8000.
    // If fstat fails the download starts from 0.
    if (m_resume > 0 && ::fstat(fd, &st) == 0)
        base = st.st_size < static_cast<off_t>(m_resume) ? static_cast<DWORD>(st.st_size) : m_resume;
    // Cuts off whatever lies beyond base and puts the write position there, so new data joins on
    // without a gap.
    if (::ftruncate(fd, base) != 0 || ::lseek(fd, base, SEEK_SET) < 0) {
        ::close(fd);
        Report(stateFail, 0);
        return;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        ::close(fd);
        Report(stateFail, 0);
        return;
    }
    TransferState t;
    t.owner = this;
    t.curl = curl;
    t.fd = fd;
    t.base = base;
    t.exit = &m_exit;
    t.received = &m_received;
    t.total = &m_total;
    m_received = base;
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Makes answers of 400 and above fail, so a server's error page is not saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // A link that moves nothing for 30 s counts as broken.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // https servers prove themselves as the networking library's do.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string trust = platform::TrustFile(); !trust.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, trust.c_str());
    if (base > 0)
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(base));
    const CURLcode rc = curl_easy_perform(curl);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_cleanup(curl);
    // Uses t.base and not the local base, since OnData sets it to 0 when the server starts over.
    const DWORD have = t.base + t.written;
    ::close(fd);
    // A stopped transfer posts no result and leaves the .part file in place for a later resume.
    if (m_exit.load())
        return;
    if (rc == CURLE_OK && !t.writeFailed) {
        // Without an announced length the total is still 0; the final size stands in, so a reader
        // sees received equal to total.
        if (m_total.load() == 0 || m_total.load() < have)
            m_total = have;
        if (std::rename(part.c_str(), target.c_str()) != 0) {
            Debug("DownloadFile::Transfer() rename to %s fail!", m_file.c_str());
            Report(stateFail, 0);
            return;
        }
        // The last progress was below 100, for example because no length was announced, so the
        // window is sent a closing 100 before stateDone.
        if (t.lastPercent != 100)
            Report(stateProgress, 100);
        Report(stateDone, static_cast<LPARAM>(have));
        return;
    }
    if (!t.writeFailed && Broken(rc) && have > 0) {
        Debug("DownloadFile::Transfer() %s broken after %u bytes (%s)", LogUrl(m_url).c_str(),
              static_cast<unsigned>(have), curl_easy_strerror(rc));
        Report(stateBroken, static_cast<LPARAM>(have));
        return;
    }
    Debug("DownloadFile::Transfer() %s fail: %s, HTTP %ld", LogUrl(m_url).c_str(),
          t.writeFailed ? "local write" : curl_easy_strerror(rc), code);
    // An empty .part file is of no use for resuming; one with bytes in it is kept.
    if (have == 0)
        ::unlink(part.c_str());
    // The value is the HTTP code when the server refused, such as 404, and 0 for other failures.
    Report(stateFail, rc == CURLE_HTTP_RETURNED_ERROR ? static_cast<LPARAM>(code) : 0);
}

}  // namespace Ostrel3
