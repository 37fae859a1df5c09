// Fuzz entry of the frame decoder and the payload decoders: a byte stream
// from a peer, fed in pieces of varying size. Built with -fsanitize=fuzzer
// by the fuzz preset (scripts/fuzz); the net tests link the same entry and
// replay the corpus in fuzz/corpus.
#include <cstddef>
#include <cstdint>

#include "Linkhaven25/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace Wirefold2::wire;
    FrameDecoder decoder(4096);
    Frame frame;
    std::size_t off = 0;
    // The first byte picks the piece size, so short and long reads both run;
    // the rest is the stream.
    if (size == 0)
        return 0;
    const std::size_t piece = (data[0] % 64) + 1;
    ++data, --size;
    while (off < size) {
        std::size_t n = size - off < piece ? size - off : piece;
        off += decoder.Feed(data + off, n);
        for (;;) {
            const auto r = decoder.Next(frame);
            if (r == FrameDecoder::Result::kError)
                return 0;
            if (r != FrameDecoder::Result::kFrame)
                break;
            const char *why = nullptr;
            ValidatePayload(frame.type, frame.payload, why);
        }
    }
    return 0;
}
