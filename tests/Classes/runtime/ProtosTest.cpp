// File-send messages: the bytes they write, what parsing keeps and what it drops
// (byte for byte, through every parse entry point and across input chunk
// seams), agreement with protoc's own classes of the same schema, required
// fields, merging (a message into itself is fatal), and the unit's load-time
// registration.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProtocReference.pb.h"
#include "Protos.pb.h"

using runtime::FileSendComplete;
using runtime::FileSendProtos;

namespace {

// Encoding helpers written from the wire format, independent of both message
// implementations under test.
std::string varint(uint64_t value)
{
    // The value is encoded 7 bits per byte, low group first, with the high bit set on every byte
    // but the last. For example, 300 gives ac 02. The do-while loop makes 0 encode as the single
    // byte 00.
    std::string out;
    do {
        uint8_t byte = value & 0x7f;
        value >>= 7;
        out += static_cast<char>(value != 0 ? (byte | 0x80) : byte);
    } while (value != 0);
    return out;
}

std::string tag(uint64_t field, int wireType)
{
    // The field number is shifted left 3 bits and the wire type goes in the low 3 bits. For
    // example, field 2 as a varint gives 10, and field 15 with a length gives 7a.
    return varint(field << 3 | static_cast<uint64_t>(wireType));
}

std::string varintField(uint64_t field, uint64_t value)
{
    return tag(field, 0) + varint(value);
}

std::string bytesField(uint64_t field, const std::string& value)
{
    // A length-delimited field is the tag, then the length as a varint, then the raw bytes. For
    // example, bytesField(1, "f") gives 0a 01 66.
    return tag(field, 2) + varint(value.size()) + value;
}

// Fields 1 to 4 of FileSendProtos: everything required except field 5.
std::string protosFields1To4()
{
    // The value 300 takes two varint bytes. Field 5 is left out so that cases can append their own
    // field 5.
    return bytesField(1, "a.lua") + varintField(2, 1) + varintField(3, 2) + varintField(4, 300);
}

FileSendProtos completeProtos()
{
    // These are the same values as protosFields1To4 plus compress type ZIP_COMPRESS, which is
    // written as field 5 = 1.
    FileSendProtos m;
    m.set_file_name("a.lua");
    m.set_chunk_index(1);
    m.set_chunk_count(2);
    m.set_content_size(300);
    m.set_compress_type(FileSendProtos::ZIP_COMPRESS);
    return m;
}

std::string hex(const std::string& bytes)
{
    // Comparing hex strings makes a failing check print its bytes readably, each as two lowercase
    // digits and a space.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

TEST(FileSendMessages, TypeNames)
{
    EXPECT_EQ(FileSendProtos().GetTypeName(), "runtime.FileSendProtos");
    EXPECT_EQ(FileSendComplete().GetTypeName(), "runtime.FileSendComplete");
}

TEST(FileSendMessages, InitializedExactlyWhenEveryRequiredFieldIsPresent)
{
    EXPECT_TRUE(completeProtos().IsInitialized()) << "fields 1 to 5 present must be enough";
    for (int missing = 1; missing <= 5; ++missing) {
        FileSendProtos m = completeProtos();
        switch (missing) {
            case 1:
                m.clear_file_name();
                break;
            case 2:
                m.clear_chunk_index();
                break;
            case 3:
                m.clear_chunk_count();
                break;
            case 4:
                m.clear_content_size();
                break;
            case 5:
                m.clear_compress_type();
                break;
        }
        EXPECT_FALSE(m.IsInitialized()) << "FileSendProtos without required field " << missing;
        // A lite message has no descriptors, so its error string cannot name which field is
        // missing.
        EXPECT_EQ(m.InitializationErrorString(), "(cannot determine missing fields for lite message)");
    }
    FileSendProtos withOptional = completeProtos();
    withOptional.set_modified_time(1);
    withOptional.set_file_type(FileSendProtos::OTHER_FILE);
    withOptional.set_checksum("x");
    withOptional.set_uncompressed_size(9);
    EXPECT_TRUE(withOptional.IsInitialized()) << "optional fields must not affect IsInitialized";

    FileSendComplete done;
    EXPECT_FALSE(done.IsInitialized());
    done.set_file_name("a.lua");
    done.set_result(FileSendComplete::WRITE_ERROR);
    EXPECT_FALSE(done.IsInitialized()) << "FileSendComplete without field 3";
    // Presence is what counts, so an error code of 0 completes the message.
    done.set_error_code(0);
    EXPECT_TRUE(done.IsInitialized()) << "fields 1 to 3 present must be enough";
}

TEST(FileSendMessages, PresentFieldsAreWrittenInFieldNumberOrder)
{
    FileSendProtos m;
    // Partial serialisation skips the required-field check, so an empty message writes no bytes
    // instead of failing.
    EXPECT_EQ(m.SerializePartialAsString(), "") << "no field present writes no bytes";
    m.set_uncompressed_size(7);
    m.set_file_name("f");
    m.set_compress_type(FileSendProtos::ZIP_COMPRESS);
    const std::string expected = bytesField(1, "f") + varintField(5, 1) + varintField(9, 7);
    EXPECT_EQ(hex(m.SerializePartialAsString()), hex(expected)) << "fields set as 9, 1, 5 must come out as 1, 5, 9";
    EXPECT_EQ(m.ByteSizeLong(), expected.size());
    // ByteSizeLong stores the size it computes, and GetCachedSize returns that stored size.
    EXPECT_EQ(static_cast<size_t>(m.GetCachedSize()), expected.size()) << "the size computation is cached";

    m.set_file_type(FileSendProtos::SCRIPT_FILE);
    // SCRIPT_FILE is written as 0, which shows that presence, not a non-default value, decides
    // whether a field is written.
    EXPECT_EQ(hex(m.SerializePartialAsString()),
              hex(bytesField(1, "f") + varintField(5, 1) + varintField(7, 0) + varintField(9, 7)))
        << "a present field is written even when it holds its default";

    FileSendComplete done;
    done.set_error_code(-2);
    done.set_result(FileSendComplete::CHECKSUM_ERROR);
    done.set_file_name(std::string("\0b", 2));
    // The error code -2 is sign-extended to 64 bits, giving UINT64_MAX - 1. CHECKSUM_ERROR is
    // written as 3. The name keeps its NUL byte because the field carries a length.
    EXPECT_EQ(hex(done.SerializePartialAsString()),
              hex(bytesField(1, std::string("\0b", 2)) + varintField(2, 3) + varintField(3, UINT64_MAX - 1)));
}

TEST(FileSendMessages, NegativeInt32IsATenByteVarint)
{
    FileSendProtos m;
    m.set_chunk_index(-1);
    const std::string bytes = m.SerializePartialAsString();
    // The int32 -1 is sign-extended to 64 bits, so its varint takes ten bytes. With the one-byte
    // tag 10, that makes 11 bytes.
    EXPECT_EQ(bytes.size(), 11u) << "tag plus ten varint bytes: " << hex(bytes);
    EXPECT_EQ(hex(bytes), hex(varintField(2, UINT64_MAX)));

    FileSendProtos back;
    ASSERT_TRUE(back.ParsePartialFromString(bytes));
    EXPECT_EQ(back.chunk_index(), -1);
}

// What a parse keeps, as the bytes the message writes afterwards: only present
// fields are written, so `kept` shows every field's presence and value.
struct ParseCase {
    const char* what;
    std::string input;
    bool merges;       // what MergePartialFromCodedStream returns
    bool readsToEnd;   // false where the parse stops before the end of the input
    std::string kept;  // the message serialized after the parse
};

// A skipped field long enough to push the rest of a case past the parser's first
// buffer: each case runs with and without it in front, and since a skipped field
// is not kept, it changes nothing of what the case keeps.
const std::string kLongSkippedPrefix = bytesField(15, std::string(40, 'p'));

template <class Message>
void expectParse(const ParseCase& c)
{
    // The prefix is bytesField(15, 40 × 'p'): tag 7a, length 28, then 40 bytes, 42 bytes in all.
    for (const std::string& prefix : {std::string(), kLongSkippedPrefix}) {
        const std::string input = prefix + c.input;
        const std::string label = std::string(c.what) + (prefix.empty() ? "" : " (after a long skipped field)");
        {
            Message m;
            // ParsePartialFromString also fails when reading stops before the end of the input,
            // such as at an end-group tag, where MergePartialFromCodedStream returns true. That is
            // why the expected result is merges && readsToEnd.
            EXPECT_EQ(m.ParsePartialFromString(input), c.merges && c.readsToEnd) << label << ": ParsePartialFromString";
            EXPECT_EQ(hex(m.SerializePartialAsString()), hex(c.kept)) << label << ": ParsePartialFromString";
        }
        // 0: the whole input in one buffer; otherwise a stream handing it out in
        // blocks of that many bytes, so fields straddle buffer seams.
        for (int block : {0, 1, 3, 17}) {
            Message m;
            // For block 0 the coded stream reads the array directly and this stream goes unused.
            google::protobuf::io::ArrayInputStream chunks(input.data(), static_cast<int>(input.size()), block);
            // The unique_ptr is declared after chunks, so the coded stream is destroyed first. Its
            // destructor hands unread bytes back to the stream beneath it, so that stream must
            // still exist.
            std::unique_ptr<google::protobuf::io::CodedInputStream> in(
                block == 0 ? new google::protobuf::io::CodedInputStream(reinterpret_cast<const uint8_t*>(input.data()),
                                                                        static_cast<int>(input.size()))
                           : new google::protobuf::io::CodedInputStream(&chunks));
            EXPECT_EQ(m.MergePartialFromCodedStream(in.get()), c.merges)
                << label << ": MergePartialFromCodedStream, blocks of " << block;
            EXPECT_EQ(hex(m.SerializePartialAsString()), hex(c.kept))
                << label << ": MergePartialFromCodedStream, blocks of " << block;
        }
    }
}

TEST(FileSendMessages, ParsingKeepsOnlyWhatTheTableHolds)
{
    const std::string fields1To4 = protosFields1To4();
    const std::string chunk9 = varintField(2, 9);
    // This input holds fixed64 field 11 (8 bytes), fixed32 field 12 (4 bytes) and length field 13.
    // Then group 14 holds field 1 and group 16, and group 16 holds field 8. Fields 1 and 8 are
    // table numbers, yet they are skipped with their groups.
    const std::string everyUnknownWireType = tag(11, 1) + std::string("12345678") + tag(12, 5) + std::string("1234") +
                                             bytesField(13, "xyz") + tag(14, 3) + varintField(1, 5) + tag(16, 3) +
                                             bytesField(8, "in") + tag(16, 4) + tag(14, 4);
    // Each case feeds the parser its input and gives the bytes written afterwards. For example,
    // field 7 = 2^32 + 2 reads as 2 and field 2 = 2^32 + 5 reads as 5. The output then lists field
    // 2 before field 7, because writing follows field number order.
    const ParseCase cases[] = {
        // Enumeration values outside their set are read and dropped.
        {"field 5 = 2 is dropped", fields1To4 + varintField(5, 2), true, true, fields1To4},
        {"field 5 = 2 leaves an earlier 1", varintField(5, 1) + varintField(5, 2), true, true, varintField(5, 1)},
        {"field 5 = 0 replaces an earlier 1", varintField(5, 1) + varintField(5, 0), true, true, varintField(5, 0)},
        {"field 7 = 3 is dropped", varintField(7, 3) + varintField(9, 1), true, true, varintField(9, 1)},
        {"field 7 = -1 is dropped", varintField(7, UINT64_MAX) + varintField(7, 2), true, true, varintField(7, 2)},
        {"enum and int32 fields read the low 32 bits",
         varintField(7, (1ull << 32) + 2) + varintField(2, (1ull << 32) + 5), true, true,
         varintField(2, 5) + varintField(7, 2)},
        // Field numbers outside the table are skipped by wire type and forgotten.
        {"field 10 is skipped", varintField(10, 77) + varintField(2, 3), true, true, varintField(2, 3)},
        {"unknown fields of every wire type, groups nested", everyUnknownWireType + varintField(3, 4), true, true,
         varintField(3, 4)},
        {"the largest field number is skipped", varintField((1u << 29) - 1, 1) + chunk9, true, true, chunk9},
        {"field 0 with a length is skipped", bytesField(0, "zz") + chunk9, true, true, chunk9},
        // Table fields with another wire type are skipped the same way.
        {"field 2 as bytes is skipped", bytesField(2, "xyz") + varintField(3, 4), true, true, varintField(3, 4)},
        {"field 1 as a varint is skipped", tag(1, 0) + varint(5), true, true, ""},
        {"field 5 as fixed32 is skipped", tag(5, 5) + std::string("\x01\0\0\0", 4), true, true, ""},
        {"field 8 as a group is skipped with its contents", tag(8, 3) + varintField(9, 1) + tag(8, 4), true, true, ""},
        // Later occurrences replace earlier ones.
        {"later occurrences win", varintField(2, 5) + bytesField(1, "old") + varintField(2, 6) + bytesField(1, "new"),
         true, true, bytesField(1, "new") + varintField(2, 6)},
        // Where reading stops without a fault.
        {"empty input", "", true, true, ""},
        {"an end-group tag ends the message", chunk9 + tag(7, 4) + varintField(3, 1), true, false, chunk9},
        {"a zero tag ends the message", chunk9 + std::string(1, '\0') + varintField(3, 1), true, false, chunk9},
        // Faults: the fields read before stay; nothing of the faulty field does.
        {"field 5 cut short", fields1To4 + tag(5, 0) + "\x80", false, false, fields1To4},
        {"field 9 cut short", completeProtos().SerializeAsString() + tag(9, 0) + "\xff\xff", false, false,
         completeProtos().SerializeAsString()},
        {"field 1 longer than the input", chunk9 + tag(1, 2) + varint(10) + "abc", false, false, chunk9},
        {"field 1 longer than the input keeps an earlier value", bytesField(1, "old") + tag(1, 2) + varint(10) + "abc",
         false, false, bytesField(1, "old")},
        {"field 1's length cut short", chunk9 + tag(1, 2) + "\x80", false, false, chunk9},
        {"eleven-byte varint", chunk9 + tag(3, 0) + std::string(10, '\xff') + "\x01" + varintField(4, 1), false, false,
         chunk9},
        {"tag cut short", chunk9 + "\x80", false, false, chunk9},
        {"wire type 6", chunk9 + tag(3, 6) + varintField(4, 1), false, false, chunk9},
        {"wire type 7", chunk9 + tag(3, 7) + varintField(4, 1), false, false, chunk9},
        {"unknown fixed64 cut short", chunk9 + tag(11, 1) + "abc", false, false, chunk9},
        {"unknown field longer than the input", chunk9 + tag(11, 2) + varint(5) + "ab", false, false, chunk9},
        {"group never closed", chunk9 + tag(14, 3) + varintField(1, 1), false, false, chunk9},
        {"group closed by another number", chunk9 + tag(14, 3) + tag(15, 4) + varintField(3, 1), false, false, chunk9},
    };
    for (const ParseCase& c : cases)
        expectParse<FileSendProtos>(c);

    // FileSendComplete's table holds fields 1 to 3 only, so field 4 is unknown here. Its int32
    // field 3 = -1 is written back as the ten-byte UINT64_MAX.
    const ParseCase completeCases[] = {
        {"field 2 = 5 is dropped", bytesField(1, "a") + varintField(2, 5) + varintField(3, 0), true, true,
         bytesField(1, "a") + varintField(3, 0)},
        {"field 2 = 5 leaves an earlier 4", varintField(2, 4) + varintField(2, 5), true, true, varintField(2, 4)},
        {"field 4 is outside this table", varintField(4, 1) + varintField(3, 7), true, true, varintField(3, 7)},
        {"field 3 as bytes is skipped", bytesField(3, "x"), true, true, ""},
        {"field 3 = -1", varintField(3, UINT64_MAX), true, true, varintField(3, UINT64_MAX)},
        {"field 3 cut short", bytesField(1, "a") + tag(3, 0) + "\x80", false, false, bytesField(1, "a")},
    };
    for (const ParseCase& c : completeCases)
        expectParse<FileSendComplete>(c);
}

TEST(FileSendMessages, DroppedValuesLeaveRequiredFieldsMissing)
{
    FileSendProtos protos;
    // The out-of-set value 2 is dropped, so required field 5 stays absent even though the parse
    // succeeds.
    ASSERT_TRUE(protos.ParsePartialFromString(protosFields1To4() + varintField(5, 2)));
    EXPECT_FALSE(protos.has_compress_type());
    EXPECT_FALSE(protos.IsInitialized()) << "field 5 = 2 leaves the message without a required field";
    // ParseFromString runs the same parse and then also requires every required field, so it fails
    // where the partial parse succeeded.
    EXPECT_FALSE(FileSendProtos().ParseFromString(protosFields1To4() + varintField(5, 2)));

    FileSendComplete done;
    ASSERT_TRUE(done.ParsePartialFromString(bytesField(1, "a") + varintField(2, 5) + varintField(3, 0)));
    EXPECT_FALSE(done.IsInitialized()) << "field 2 = 5 leaves the message without a required field";

    FileSendProtos empty;
    ASSERT_TRUE(empty.ParsePartialFromString(""));
    EXPECT_FALSE(empty.IsInitialized());
    EXPECT_FALSE(empty.ParseFromString("")) << "ParseFromString requires the required fields";
}

// The same fields, set on our message and on protoc's.
struct ProtosFields {
    // Each member matches FileSendProtos fields 1 to 9 in order. An empty optional means the
    // setter is not called, so that field stays absent.
    std::optional<std::string> fileName;
    std::optional<int32_t> chunkIndex;
    std::optional<int32_t> chunkCount;
    std::optional<uint64_t> contentSize;
    // The enum values are held as int and cast in makeProtos to each class's own enum type,
    // because the two classes declare separate enum types.
    std::optional<int> compressType;
    std::optional<uint64_t> modifiedTime;
    std::optional<int> fileType;
    std::optional<std::string> checksum;
    std::optional<uint64_t> uncompressedSize;
};

template <class Message>
Message makeProtos(const ProtosFields& f)
{
    // A template, so the same field set builds our class and protoc's alike.
    Message m;
    if (f.fileName)
        m.set_file_name(*f.fileName);
    if (f.chunkIndex)
        m.set_chunk_index(*f.chunkIndex);
    if (f.chunkCount)
        m.set_chunk_count(*f.chunkCount);
    if (f.contentSize)
        m.set_content_size(*f.contentSize);
    if (f.compressType)
        m.set_compress_type(static_cast<typename Message::CompressType>(*f.compressType));
    if (f.modifiedTime)
        m.set_modified_time(*f.modifiedTime);
    if (f.fileType)
        m.set_file_type(static_cast<typename Message::FileType>(*f.fileType));
    if (f.checksum)
        m.set_checksum(*f.checksum);
    if (f.uncompressedSize)
        m.set_uncompressed_size(*f.uncompressedSize);
    return m;
}

// These are the three fields of FileSendComplete, handled the same way as ProtosFields.
struct CompleteFields {
    std::optional<std::string> fileName;
    std::optional<int> result;
    std::optional<int32_t> errorCode;
};

template <class Message>
Message makeComplete(const CompleteFields& f)
{
    Message m;
    if (f.fileName)
        m.set_file_name(*f.fileName);
    // The result is cast to the class's own ResultType. The cases below use values 0 to 4.
    if (f.result)
        m.set_result(static_cast<typename Message::ResultType>(*f.result));
    if (f.errorCode)
        m.set_error_code(*f.errorCode);
    return m;
}

// Ours and protoc's write the same bytes for the same fields, and each reads the
// other's bytes back to the same bytes.
template <class Ours, class Protocs>
void expectSameEncoding(const Ours& ours, const Protocs& protocs, const std::string& label)
{
    // Each side writes its own bytes, then each class parses the other's bytes and writes them
    // again, which must reproduce the same bytes.
    const std::string ourBytes = ours.SerializePartialAsString();
    const std::string protocBytes = protocs.SerializePartialAsString();
    EXPECT_EQ(hex(ourBytes), hex(protocBytes)) << label << ": the encodings differ";
    EXPECT_EQ(ours.ByteSizeLong(), protocs.ByteSizeLong()) << label;
    EXPECT_EQ(ours.IsInitialized(), protocs.IsInitialized()) << label;

    Protocs protocsReading;
    // An ASSERT here returns only from this helper. It skips the rest of this case, but the
    // caller's loop goes on.
    ASSERT_TRUE(protocsReading.ParsePartialFromString(ourBytes)) << label << ": protoc's class refuses our bytes";
    EXPECT_EQ(hex(protocsReading.SerializePartialAsString()), hex(ourBytes)) << label << ": protoc read ours back";

    Ours oursReading;
    ASSERT_TRUE(oursReading.ParsePartialFromString(protocBytes)) << label << ": ours refuses protoc's bytes";
    EXPECT_EQ(hex(oursReading.SerializePartialAsString()), hex(protocBytes)) << label << ": ours read protoc's back";
}

TEST(FileSendMessages, EncodingAgreesWithProtocsClasses)
{
    // The length 7 is passed explicitly because the literal starts with a NUL, which would
    // otherwise end the string at zero bytes.
    const std::string binary("\0\x01\xff\x80 end", 7);
    // The cases are: nothing present, only the required fields, every field present at its
    // default, extreme values, and only optional fields. Among the extremes, INT32_MIN and 1 << 63
    // each take ten varint bytes, and the 300-byte name needs a two-byte length.
    const ProtosFields protosCases[] = {
        {},
        {"a.lua", 1, 2, 300, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"", 0, 0, 0, 0, 0, 0, "", 0},
        {std::string(300, 'n'), INT32_MIN, INT32_MAX, UINT64_MAX, 1, 1ull << 63, 2, binary, 127},
        {binary, -1, -300, 128, 0, 16384, 1, std::string(200, '\0'), 1ull << 35},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5, 2, "c", 9},
    };
    int index = 0;
    for (const ProtosFields& f : protosCases) {
        expectSameEncoding(makeProtos<FileSendProtos>(f), makeProtos<protoc_reference::FileSendProtos>(f),
                           "FileSendProtos case " + std::to_string(index++));
    }

    const CompleteFields completeCases[] = {
        {}, {"a.lua", 0, 0}, {binary, 4, INT32_MIN}, {std::string(128, 'x'), 3, -1}, {std::nullopt, 2, std::nullopt},
    };
    index = 0;
    for (const CompleteFields& f : completeCases) {
        expectSameEncoding(makeComplete<FileSendComplete>(f), makeComplete<protoc_reference::FileSendComplete>(f),
                           "FileSendComplete case " + std::to_string(index++));
    }
}

TEST(FileSendMessages, ClearNewCopyAndMergeFrom)
{
    FileSendProtos source;
    source.set_chunk_count(4);
    source.set_checksum("c");
    source.set_modified_time(0);

    FileSendProtos target = completeProtos();
    target.set_chunk_count(1);
    // MergeFrom copies every field present in the source over the target and leaves the target's
    // other fields as they were.
    target.MergeFrom(source);
    EXPECT_EQ(target.chunk_count(), 4) << "MergeFrom copies present fields";
    EXPECT_EQ(target.checksum(), "c");
    EXPECT_TRUE(target.has_modified_time()) << "a present field holding its default is merged too";
    EXPECT_EQ(target.file_name(), "a.lua") << "MergeFrom leaves fields absent from the source alone";
    EXPECT_FALSE(target.has_uncompressed_size());
    // The expected bytes hold field 3 = 4 and field 8 = "c" from the source, field 6 = 0 because
    // it is present, and the target's other fields unchanged.
    EXPECT_EQ(hex(target.SerializePartialAsString()),
              hex(bytesField(1, "a.lua") + varintField(2, 1) + varintField(3, 4) + varintField(4, 300) +
                  varintField(5, 1) + varintField(6, 0) + bytesField(8, "c")));

    FileSendProtos copy(target);
    EXPECT_EQ(copy.SerializePartialAsString(), target.SerializePartialAsString()) << "the copy constructor";
    FileSendProtos assigned = completeProtos();
    assigned.set_uncompressed_size(3);
    // The target held field 9 before; afterwards only source's fields remain.
    assigned = source;
    EXPECT_EQ(assigned.SerializePartialAsString(), source.SerializePartialAsString())
        << "assignment replaces every field";

    // New returns a fresh heap message owned by the caller, and the unique_ptr deletes it.
    std::unique_ptr<FileSendProtos> fresh(target.New());
    EXPECT_EQ(fresh->GetTypeName(), "runtime.FileSendProtos");
    EXPECT_EQ(fresh->ByteSizeLong(), 0u) << "New gives a message with no field present";

    target.Clear();
    EXPECT_EQ(target.ByteSizeLong(), 0u) << "Clear removes every field";
    EXPECT_EQ(target.file_name(), "");
    EXPECT_EQ(target.chunk_count(), 0);
    // Cleared fields read back as their defaults.
    EXPECT_EQ(target.compress_type(), FileSendProtos::NO_COMPRESS);

    FileSendComplete done;
    done.set_result(FileSendComplete::NAME_ERROR);
    FileSendComplete other;
    other.set_file_name("b");
    google::protobuf::MessageLite& asLite = other;
    // This goes through the MessageLite entry point, which takes any lite message. The merge keeps
    // "b" and adds the result NAME_ERROR, written as 1.
    asLite.CheckTypeAndMergeFrom(done);
    EXPECT_EQ(hex(other.SerializePartialAsString()), hex(bytesField(1, "b") + varintField(2, 1)));
}

// The runtime's own check, active in every build type: the message names the
// unit's source file.
const char kSelfMergeDeath[] = "Protos\\.pb\\.cc:[0-9]+\\] CHECK failed: \\(&from\\) != \\(this\\): ";

TEST(FileSendMessagesDeathTest, MergingAMessageIntoItselfIsFatal)
{
    FileSendProtos protos = completeProtos();
    // EXPECT_DEATH runs the statement in a child process and matches kSelfMergeDeath against what
    // it writes before dying.
    EXPECT_DEATH(protos.MergeFrom(protos), kSelfMergeDeath);
    google::protobuf::MessageLite& asLite = protos;
    EXPECT_DEATH(asLite.CheckTypeAndMergeFrom(protos), kSelfMergeDeath);
    FileSendComplete done;
    EXPECT_DEATH(done.MergeFrom(done), kSelfMergeDeath);

    // Unlike MergeFrom, CopyFrom onto the same message does not abort.
    protos.CopyFrom(protos);
    EXPECT_EQ(protos.SerializePartialAsString(), completeProtos().SerializePartialAsString())
        << "copying a message onto itself changes nothing";
}

TEST(FileSendRegistration, DefaultInstancesAreBuiltAtLoad)
{
    // These accessors report the default instances that the unit's registration built at load
    // time.
    const FileSendProtos* protos = runtime::registeredFileSendProtosDefault();
    const FileSendComplete* complete = runtime::registeredFileSendCompleteDefault();
    ASSERT_NE(protos, nullptr) << "the registration must have run before main";
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(protos, &FileSendProtos::default_instance());
    EXPECT_EQ(complete, &FileSendComplete::default_instance());
    EXPECT_EQ(protos->ByteSizeLong(), 0u) << "the default instance has no field present";
    EXPECT_EQ(complete->ByteSizeLong(), 0u);

    // The registration function is called again, and both pointers must still be the ones built at
    // load.
    runtime::protobuf_AddDesc_Protos_2eproto();
    EXPECT_EQ(runtime::registeredFileSendProtosDefault(), protos) << "a second registration must change nothing";
    EXPECT_EQ(runtime::registeredFileSendCompleteDefault(), complete);
}

TEST(FileSendRegistrationDeathTest, ShutdownDeletesTheDefaultsAndRegistrationRunsOnlyOnce)
{
    // The block runs in a child process, so deleting the defaults does not affect later tests.
    // std::_Exit skips static destructors and atexit handlers, so the exit code is only the one
    // the block chooses.
    EXPECT_EXIT(
        {
            const FileSendProtos* built = runtime::registeredFileSendProtosDefault();
            runtime::protobuf_AddDesc_Protos_2eproto();
            if (runtime::registeredFileSendProtosDefault() != built)
                std::_Exit(2);
            google::protobuf::ShutdownProtobufLibrary();
            if (runtime::registeredFileSendProtosDefault() != nullptr ||
                runtime::registeredFileSendCompleteDefault() != nullptr) {
                // Exit code 1 means the shutdown left a default instance behind. The final
                // registration call must then build nothing new.
                std::_Exit(1);
            }
            runtime::protobuf_AddDesc_Protos_2eproto();
            std::_Exit(runtime::registeredFileSendProtosDefault() == nullptr ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "")
        << "exit 1: the shutdown hook left the default instances; exit 2: registration ran again";
}

}  // namespace
