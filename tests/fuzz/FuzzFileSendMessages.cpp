// Fuzz target: the two file-send messages parsed from arbitrary bytes. Whatever
// parses must serialize, parse back and serialize again to the same bytes, with
// the same required-field verdict and a size that matches what was written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Protos.pb.h"

namespace {

template <class Message>
void roundTrip(const char* target, const uint8_t* data, size_t size)
{
    Message parsed;
    if (!parsed.ParsePartialFromArray(data, static_cast<int>(size)))
        return;  // malformed input is refused; nothing else to hold
    const std::string first = parsed.SerializePartialAsString();
    if (parsed.ByteSizeLong() != first.size())
        fuzzing::fail(target, "ByteSize differs from the number of bytes serialized");

    Message again;
    if (!again.ParsePartialFromString(first))
        fuzzing::fail(target, "a serialized message does not parse back");
    const std::string second = again.SerializePartialAsString();
    if (first != second)
        fuzzing::fail(target, "parse, serialize, parse, serialize does not give the same bytes");
    if (parsed.IsInitialized() != again.IsInitialized())
        fuzzing::fail(target, "the required-field verdict changed across a round trip");

    Message copy;
    copy.MergeFrom(again);
    if (copy.SerializePartialAsString() != first)
        fuzzing::fail(target, "MergeFrom into an empty message lost or changed a field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    roundTrip<runtime::FileSendProtos>("file_send/FileSendProtos", data, size);
    roundTrip<runtime::FileSendComplete>("file_send/FileSendComplete", data, size);
    return 0;
}
