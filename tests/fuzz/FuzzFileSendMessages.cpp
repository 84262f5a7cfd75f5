// Fuzz target: the two file-send messages parsed from arbitrary bytes. Whatever
// parses must serialize, parse back and serialize again to the same bytes, with
// the same required-field verdict and a size that matches what was written.
// protoc's own classes of the same schema are the reference: input they read,
// ours must read too, to the same fields once the unknown fields and values
// that protoc's classes keep are cleared; and they must read our bytes back to
// the same bytes. Read from a stream in small blocks, the input must give the
// same fields as read whole.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ProtocReference.pb.h"
#include "Protos.pb.h"

namespace {

template <class Message, class Reference>
void roundTrip(const char* target, const uint8_t* data, size_t size)
{
    Message parsed;
    const bool parses = parsed.ParsePartialFromArray(data, static_cast<int>(size));

    Reference reference;
    if (reference.ParsePartialFromArray(data, static_cast<int>(size))) {
        if (!parses)
            fuzzing::fail(target, "input that protoc's classes read is refused");
        reference.mutable_unknown_fields()->clear();
        if (reference.SerializePartialAsString() != parsed.SerializePartialAsString())
            fuzzing::fail(target, "the fields kept differ from protoc's classes' known fields");
    }

    Message inBlocks;
    google::protobuf::io::ArrayInputStream blocks(data, static_cast<int>(size), 1 + static_cast<int>(size % 7));
    google::protobuf::io::CodedInputStream blockStream(&blocks);
    const bool mergesInBlocks = inBlocks.MergePartialFromCodedStream(&blockStream);
    if (inBlocks.SerializePartialAsString() != parsed.SerializePartialAsString() || (parses && !mergesInBlocks))
        fuzzing::fail(target, "reading the input in blocks gives other fields than reading it whole");

    if (!parses)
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

    Reference fromOurs;
    if (!fromOurs.ParsePartialFromString(first) || fromOurs.SerializePartialAsString() != first)
        fuzzing::fail(target, "protoc's classes do not read our bytes back to the same bytes");

    Message copy;
    copy.MergeFrom(again);
    if (copy.SerializePartialAsString() != first)
        fuzzing::fail(target, "MergeFrom into an empty message lost or changed a field");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    roundTrip<runtime::FileSendProtos, protoc_reference::FileSendProtos>("file_send/FileSendProtos", data, size);
    roundTrip<runtime::FileSendComplete, protoc_reference::FileSendComplete>("file_send/FileSendComplete", data, size);
    return 0;
}
