// Streams over movable memory blocks.
#include "com/Stream.h"

#include <algorithm>
#include <cstring>

#include "com/ComObject.h"

namespace {

// m_size is the stream's length and may be less than the block's capacity, while m_position may
// lie beyond it. Read and Write keep the block locked only while they copy.
class GlobalStream final : public platform::com::ComObject<IStream> {
public:
    GlobalStream(HGLOBAL block, bool owned, bool grows, ULONGLONG size)
        : m_block(block), m_owned(owned), m_grows(grows), m_size(size)
    {
    }

    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        IStream *self = this;
        return Answer(riid, out, {{&IID_IUnknown, self}, {&IID_ISequentialStream, self}, {&IID_IStream, self}});
    }

    STDMETHODIMP Read(void *pv, ULONG cb, ULONG *pcbRead) override
    {
        if (pcbRead)
            *pcbRead = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        // Seek and SetSize can leave the position past the end, where a plain subtraction would
        // wrap. With size 10, position 8 and cb 5, 2 bytes are read and S_FALSE is returned.
        const ULONGLONG left = m_position < m_size ? m_size - m_position : 0;
        const auto count = static_cast<ULONG>(std::min<ULONGLONG>(cb, left));
        if (count) {
            auto *bytes = static_cast<const unsigned char *>(GlobalLock(m_block));
            if (!bytes)
                return E_FAIL;
            std::memcpy(pv, bytes + m_position, count);
            GlobalUnlock(m_block);
            m_position += count;
        }
        if (pcbRead)
            *pcbRead = count;
        return count == cb ? S_OK : S_FALSE;
    }

    STDMETHODIMP Write(const void *pv, ULONG cb, ULONG *pcbWritten) override
    {
        if (pcbWritten)
            *pcbWritten = 0;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        // Grow also moves m_size, so the copy below lands inside the block; any failure to grow is
        // reported as a full medium.
        if (m_position + cb > m_size && FAILED(Grow(m_position + cb)))
            return STG_E_MEDIUMFULL;
        if (cb) {
            auto *bytes = static_cast<unsigned char *>(GlobalLock(m_block));
            if (!bytes)
                return E_FAIL;
            std::memcpy(bytes + m_position, pv, cb);
            GlobalUnlock(m_block);
            m_position += cb;
        }
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }

    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) override
    {
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_size); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        const LONGLONG to = base + move.QuadPart;
        // Only positions before the start are refused. One beyond the end is accepted, and m_size
        // stays as it is until a write.
        if (to < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(to);
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

    STDMETHODIMP SetSize(ULARGE_INTEGER size) override
    {
        if (size.QuadPart > m_size && FAILED(Grow(size.QuadPart)))
            return STG_E_MEDIUMFULL;
        // Shrinking changes the length alone; the block keeps its capacity and the position is not
        // moved.
        m_size = size.QuadPart;
        return S_OK;
    }

    STDMETHODIMP Stat(STATSTG *stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = 2;  // a stream
        stat->cbSize.QuadPart = m_size;
        return S_OK;
    }

    HGLOBAL Block() const { return m_block; }

private:
    ~GlobalStream() override
    {
        if (m_owned)
            GlobalFree(m_block);
    }

    // Only a block of the stream's own grows: into a new block.
    HRESULT Grow(ULONGLONG size)
    {
        // Spare capacity is used first, even in a block that may not be replaced.
        if (size <= GlobalSize(m_block)) {
            m_size = size;
            return S_OK;
        }
        if (!m_grows || size > 0x7FFFFFFFu)
            return STG_E_MEDIUMFULL;
        // At least doubling keeps a run of small writes from copying each time: 110 bytes wanted
        // from a full block of 100 asks for 200, and a following write up to 120 just moves
        // m_size.
        const SIZE_T capacity = static_cast<SIZE_T>(std::max<ULONGLONG>(size, GlobalSize(m_block) * 2));
        HGLOBAL bigger = GlobalAlloc(GMEM_MOVEABLE, capacity);
        if (!bigger)
            return E_OUTOFMEMORY;
        if (m_size) {
            auto *from = static_cast<const unsigned char *>(GlobalLock(m_block));
            auto *to = static_cast<unsigned char *>(GlobalLock(bigger));
            std::memcpy(to, from, static_cast<std::size_t>(m_size));
            GlobalUnlock(bigger);
            GlobalUnlock(m_block);
        }
        // From here on a handle taken earlier through GetHGlobalFromStream is no longer valid and
        // has to be fetched again.
        GlobalFree(m_block);
        m_block = bigger;
        m_size = size;
        return S_OK;
    }

    HGLOBAL m_block;
    bool m_owned;
    // Set only for a block made by CreateStreamOnHGlobal, as replacing a caller's block would
    // leave the caller with a freed handle.
    bool m_grows;
    ULONGLONG m_size;
    ULONGLONG m_position = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM *stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    // A block made here is freed with the stream whatever deleteOnRelease says, starts empty and
    // may grow. A caller's block starts with its full size as content.
    const bool own = block == nullptr;
    if (own) {
        block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block)
            return E_OUTOFMEMORY;
    }
    *stream = new GlobalStream(block, own || deleteOnRelease, own, own ? 0 : GlobalSize(block));
    return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL *block)
{
    if (!stream || !block)
        return E_INVALIDARG;
    // Only this class has a block to give, so another kind of stream is refused. The handle handed
    // out still belongs to the stream.
    auto *ours = dynamic_cast<GlobalStream *>(stream);
    if (!ours)
        return E_INVALIDARG;
    *block = ours->Block();
    return S_OK;
}
