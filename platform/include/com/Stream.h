// Streams over movable memory blocks and the objects that load from them:
// IStream, CreateStreamOnHGlobal, IPersistStreamInit.
#pragma once

#include "com/ComBase.h"
#include "win32/GlobalMemory.h"

union LARGE_INTEGER {
    LONGLONG QuadPart;
};
union ULARGE_INTEGER {
    ULONGLONG QuadPart;
};

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1

struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    DWORD grfMode;
};

struct ISequentialStream : IUnknown {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(3);
        return iid;
    }
    STDMETHOD(Read)(void *pv, ULONG cb, ULONG *pcbRead) = 0;
    STDMETHOD(Write)(const void *pv, ULONG cb, ULONG *pcbWritten) = 0;

protected:
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(4);
        return iid;
    }
    STDMETHOD(Seek)(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER *plibNewPosition) = 0;
    STDMETHOD(SetSize)(ULARGE_INTEGER libNewSize) = 0;
    STDMETHOD(Stat)(STATSTG *pstatstg, DWORD grfStatFlag) = 0;

protected:
    ~IStream() = default;
};
using LPSTREAM = IStream *;

struct IPersistStreamInit : IUnknown {
    static REFIID Iid()
    {
        static constexpr IID iid = ComIid(5);
        return iid;
    }
    STDMETHOD(GetClassID)(CLSID *pClassID) = 0;
    STDMETHOD(IsDirty)() = 0;
    // Reads the stream from its current position to its end.
    STDMETHOD(Load)(LPSTREAM pStm) = 0;
    STDMETHOD(Save)(LPSTREAM pStm, BOOL fClearDirty) = 0;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER *pCbSize) = 0;
    STDMETHOD(InitNew)() = 0;

protected:
    ~IPersistStreamInit() = default;
};

#define IID_ISequentialStream (ISequentialStream::Iid())
#define IID_IStream (IStream::Iid())
#define IID_IPersistStreamInit (IPersistStreamInit::Iid())

// A stream over the block's bytes (its size is the block's size; writes
// stay inside it). A null block gives a stream over a new block of its own
// that grows with its writes (and is freed with the stream). With
// `deleteOnRelease` the block is freed when the stream's last reference goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, LPSTREAM *stream);
HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL *block);
