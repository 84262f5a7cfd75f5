// File-send messages: required fields, the encoding they write, what parsing keeps
// (including values and fields the schema does not know), and the unit's load-time
// registration.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message_lite.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Protos.pb.h"
#include "ProtosRegistration.h"

using runtime::FileSendComplete;
using runtime::FileSendProtos;

namespace {

// Base-128 encoding, low seven bits first: every byte except the last has its high bit set. For
// 300: 300 & 0x7f = 44, written as 0xac; 300 >> 7 = 2, written as 0x02. The do-while writes one
// byte even for 0.
std::string varint(uint64_t value)
{
    std::string out;
    do {
        uint8_t byte = value & 0x7f;
        value >>= 7;
        out += static_cast<char>(value != 0 ? (byte | 0x80) : byte);
    } while (value != 0);
    return out;
}

// Key = field << 3 | wire type. Field 1 with type 2 gives 10 (0x0a); field 5 with type 0 gives 40
// (0x28).
std::string tag(int field, int wireType)
{
    return varint(static_cast<uint64_t>(field) << 3 | static_cast<uint64_t>(wireType));
}

// Wire type 0 is a varint: the tag followed by the encoded value.
std::string varintField(int field, uint64_t value) { return tag(field, 0) + varint(value); }

// Wire type 2 is length-delimited: the tag, the byte count as a varint, then the raw bytes.
std::string bytesField(int field, const std::string& value) { return tag(field, 2) + varint(value.size()) + value; }

// Fields 1 to 4 of FileSendProtos: everything required except field 5.
std::string protosFields1To4()
{
    // Same values as completeProtos for fields 1 to 4, written in field-number order.
    return bytesField(1, "a.lua") + varintField(2, 1) + varintField(3, 2) + varintField(4, 300);
}

// All five required fields are set, so a test can clear one or add optional ones to get a known
// state.
FileSendProtos completeProtos()
{
    FileSendProtos m;
    m.set_file_name("a.lua");
    m.set_chunk_index(1);
    m.set_chunk_count(2);
    m.set_content_size(300);
    m.set_compress_type(FileSendProtos::ZIP_COMPRESS);
    return m;
}

// Two lowercase hex digits and a space per byte. Failed comparisons then show each byte readably,
// including zero bytes.
std::string hex(const std::string& bytes)
{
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
    // Each pass removes exactly one required field from a full message. A lite message cannot name
    // the missing field, so the error string is the same fixed text each time.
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
        EXPECT_EQ(m.InitializationErrorString(), "(cannot determine missing fields for lite message)");
    }
    FileSendProtos withOptional = completeProtos();
    withOptional.set_modified_time(1);
    withOptional.set_file_type(FileSendProtos::OTHER_FILE);
    withOptional.set_checksum("x");
    withOptional.set_uncompressed_size(9);
    EXPECT_TRUE(withOptional.IsInitialized()) << "optional fields must not affect IsInitialized";

    // FileSendComplete stays uninitialized until all of its fields 1 to 3 are set.
    FileSendComplete done;
    EXPECT_FALSE(done.IsInitialized());
    done.set_file_name("a.lua");
    done.set_result(FileSendComplete::WRITE_ERROR);
    EXPECT_FALSE(done.IsInitialized()) << "FileSendComplete without field 3";
    done.set_error_code(0);
    EXPECT_TRUE(done.IsInitialized()) << "fields 1 to 3 present must be enough";
}

TEST(FileSendMessages, PresentFieldsAreWrittenInFieldNumberOrder)
{
    FileSendProtos m;
    // The Partial serializer skips the required-field check, so incomplete messages can be written
    // and compared.
    EXPECT_EQ(m.SerializePartialAsString(), "") << "no field present writes no bytes";
    m.set_uncompressed_size(7);
    m.set_file_name("f");
    m.set_compress_type(FileSendProtos::ZIP_COMPRESS);
    // Expected bytes are 0a 01 66 (field 1 "f"), 28 01 (field 5 = 1) and 48 07 (field 9 = 7),
    // seven bytes in all.
    const std::string expected = bytesField(1, "f") + varintField(5, 1) + varintField(9, 7);
    EXPECT_EQ(hex(m.SerializePartialAsString()), hex(expected)) << "fields set as 9, 1, 5 must come out as 1, 5, 9";
    EXPECT_EQ(m.ByteSizeLong(), expected.size());
    // ByteSizeLong stores the size it computes, so GetCachedSize returns the same 7 afterwards.
    EXPECT_EQ(static_cast<size_t>(m.GetCachedSize()), expected.size()) << "the size computation is cached";

    // SCRIPT_FILE is written as value 0. Presence is tracked per field, so explicitly setting the
    // default still emits field 7.
    m.set_file_type(FileSendProtos::SCRIPT_FILE);
    EXPECT_EQ(hex(m.SerializePartialAsString()),
              hex(bytesField(1, "f") + varintField(5, 1) + varintField(7, 0) + varintField(9, 7)))
        << "a present field is written even when it holds its default";
}

TEST(FileSendMessages, NegativeInt32IsATenByteVarint)
{
    FileSendProtos m;
    // An int32 of −1 is sign-extended to 64 bits of ones. That needs ten 7-bit groups (64 / 7
    // rounded up), plus one tag byte, making 11.
    m.set_chunk_index(-1);
    const std::string bytes = m.SerializePartialAsString();
    EXPECT_EQ(bytes.size(), 11u) << "tag plus ten varint bytes: " << hex(bytes);
    EXPECT_EQ(hex(bytes), hex(varintField(2, UINT64_MAX)));

    FileSendProtos back;
    ASSERT_TRUE(back.ParsePartialFromString(bytes));
    EXPECT_EQ(back.chunk_index(), -1);
}

TEST(FileSendMessages, RoundTripKeepsEveryField)
{
    FileSendProtos m = completeProtos();
    // Extremes of each field: the largest uint64, a checksum holding a zero byte and 0xff, and
    // 2^40. Re-serializing the parsed message must reproduce the bytes exactly.
    m.set_modified_time(UINT64_MAX);
    m.set_file_type(FileSendProtos::RESOURCE_FILE);
    m.set_checksum(std::string("\0\xff", 2));
    m.set_uncompressed_size(1ull << 40);
    std::string bytes;
    ASSERT_TRUE(m.SerializeToString(&bytes));
    FileSendProtos back;
    ASSERT_TRUE(back.ParseFromString(bytes));
    EXPECT_EQ(back.SerializeAsString(), bytes);
    EXPECT_EQ(back.modified_time(), UINT64_MAX);
    EXPECT_EQ(back.checksum(), std::string("\0\xff", 2));
}

TEST(FileSendMessages, LaterOccurrenceReplacesEarlier)
{
    FileSendProtos m;
    // For a scalar field repeated in the input, the last occurrence is kept. Output then holds
    // each field once, in field-number order.
    ASSERT_TRUE(
        m.ParsePartialFromString(varintField(2, 5) + bytesField(1, "old") + varintField(2, 6) + bytesField(1, "new")));
    EXPECT_EQ(m.chunk_index(), 6) << "second occurrence of field 2 must win";
    EXPECT_EQ(m.file_name(), "new") << "second occurrence of field 1 must win";
    EXPECT_EQ(hex(m.SerializePartialAsString()), hex(bytesField(1, "new") + varintField(2, 6)));
}

// Values outside an enumeration leave the field as it was. The 3.21 lite runtime
// keeps such a value among the unknown fields and writes it back after the known ones.
TEST(FileSendMessages, OutOfRangeEnumValueLeavesTheFieldAsItWas)
{
    {
        FileSendProtos m;
        // Value 2 is not in the compress enumeration. It is kept as unknown data, written after
        // the known fields 1 to 4, so the output equals the input.
        const std::string input = protosFields1To4() + varintField(5, 2);
        ASSERT_TRUE(m.ParsePartialFromString(input)) << "an unknown enum value is not a parse error";
        EXPECT_FALSE(m.has_compress_type()) << "field 5 = 2 must stay absent";
        EXPECT_FALSE(m.IsInitialized()) << "with field 5 absent the message is not initialized";
        EXPECT_EQ(hex(m.SerializePartialAsString()), hex(input)) << "the value is written back after the known fields";
    }
    {
        FileSendProtos m;
        // A valid value followed by an invalid one: the invalid value does not overwrite the valid
        // one.
        ASSERT_TRUE(m.ParsePartialFromString(varintField(5, 1) + varintField(5, 2)));
        EXPECT_TRUE(m.has_compress_type());
        EXPECT_EQ(m.compress_type(), FileSendProtos::ZIP_COMPRESS) << "an earlier valid value must be kept";
    }
    {
        FileSendProtos m;
        ASSERT_TRUE(m.ParsePartialFromString(varintField(7, 3) + varintField(9, 1)));
        EXPECT_FALSE(m.has_file_type()) << "field 7 = 3 must stay absent";
        // Known field 9 is written before the unknown field 7, even though 7 has the lower number.
        EXPECT_EQ(hex(m.SerializePartialAsString()), hex(varintField(9, 1) + varintField(7, 3)))
            << "the dropped value comes after the known fields";
    }
    {
        FileSendComplete m;
        const std::string input = bytesField(1, "a") + varintField(2, 5) + varintField(3, 0);
        ASSERT_TRUE(m.ParsePartialFromString(input));
        EXPECT_FALSE(m.has_result()) << "FileSendComplete field 2 = 5 must stay absent";
        EXPECT_FALSE(m.IsInitialized());
        EXPECT_EQ(hex(m.SerializePartialAsString()), hex(bytesField(1, "a") + varintField(3, 0) + varintField(2, 5)));
    }
    {
        FileSendComplete m;
        ASSERT_TRUE(m.ParsePartialFromString(varintField(2, 4)));
        // 4 is accepted for result while 5 above is not.
        EXPECT_EQ(m.result(), FileSendComplete::OTHER_ERROR) << "4 is the last valid result";
    }
}

// Fields the schema lacks, and known fields with another wire type, do not reach
// the message's fields; the 3.21 lite runtime keeps their bytes and writes them back.
TEST(FileSendMessages, UnknownFieldsAndWrongWireTypes)
{
    {
        FileSendProtos m;
        // Field 10 is not in the schema, so its bytes are kept as unknown and written after field
        // 2.
        const std::string unknown = varintField(10, 77);
        ASSERT_TRUE(m.ParsePartialFromString(unknown + varintField(2, 3)));
        EXPECT_EQ(m.chunk_index(), 3) << "fields after an unknown one are still read";
        EXPECT_EQ(hex(m.SerializePartialAsString()), hex(varintField(2, 3) + unknown));
        m.Clear();
        EXPECT_EQ(m.SerializePartialAsString(), "") << "Clear drops kept unknown fields too";
    }
    {
        FileSendProtos m;
        // Field 2 sent as length-delimited does not match its varint type. It is skipped by its
        // wire type and kept as unknown.
        const std::string wrongType = bytesField(2, "xyz");
        ASSERT_TRUE(m.ParsePartialFromString(wrongType + varintField(3, 4)))
            << "field 2 as length-delimited is skipped by its wire type";
        EXPECT_FALSE(m.has_chunk_index()) << "field 2 with wire type 2 must stay absent";
        EXPECT_EQ(m.chunk_count(), 4) << "the field after it is read";
        EXPECT_EQ(hex(m.SerializePartialAsString()), hex(varintField(3, 4) + wrongType));
    }
    {
        FileSendProtos m;
        const std::string wrongType = tag(1, 0) + varint(5);
        ASSERT_TRUE(m.ParsePartialFromString(wrongType));
        EXPECT_FALSE(m.has_file_name()) << "field 1 as a varint must stay absent";
    }
}

TEST(FileSendMessages, EmptyAndMalformedInput)
{
    FileSendProtos empty;
    // Partial parsing accepts empty input. ParseFromString also checks required fields and so
    // fails on the same input.
    ASSERT_TRUE(empty.ParsePartialFromString("")) << "empty input parses";
    EXPECT_EQ(empty.ByteSizeLong(), 0u) << "empty input gives no field present";
    EXPECT_FALSE(empty.IsInitialized());
    EXPECT_FALSE(empty.ParseFromString("")) << "ParseFromString requires the required fields";

    struct Case {
        const char* what;
        std::string input;
    };
    // Each input starts with field 2 = 9. The cases are: a byte 0x80 that promises more bytes that
    // never come; a length of 10 with only 3 bytes left; ten 0xff bytes and a further byte, past
    // the ten-byte varint limit; and the undefined wire type 7.
    const Case cases[] = {
        {"truncated varint", varintField(2, 9) + tag(3, 0) + "\x80"},
        {"length past the input", varintField(2, 9) + tag(1, 2) + varint(10) + "abc"},
        {"eleven-byte varint", varintField(2, 9) + tag(3, 0) + std::string(10, '\xff') + "\x01"},
        {"wire type 7", varintField(2, 9) + tag(3, 7)},
    };
    for (const Case& c : cases) {
        FileSendProtos m;
        // Merging from a coded stream leaves whatever was read before the fault in m, which the
        // checks below inspect.
        google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(c.input.data()),
                                                  static_cast<int>(c.input.size()));
        EXPECT_FALSE(m.MergePartialFromCodedStream(&in)) << c.what << " must fail to parse";
        EXPECT_TRUE(m.has_chunk_index()) << c.what << ": fields read before the fault stay set";
        EXPECT_EQ(m.chunk_index(), 9) << c.what;
    }

    FileSendProtos ended;
    // tag(7, 4) is an end-group tag (wire type 4). Parsing stops there with success, so the field
    // 3 after it is never read.
    const std::string input = varintField(2, 9) + tag(7, 4) + varintField(3, 1);
    google::protobuf::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(input.data()),
                                              static_cast<int>(input.size()));
    EXPECT_TRUE(ended.MergePartialFromCodedStream(&in)) << "an end-group tag ends the message without error";
    EXPECT_EQ(ended.chunk_index(), 9);
    EXPECT_FALSE(ended.has_chunk_count()) << "nothing after an end-group tag is read";
}

TEST(FileSendMessages, ClearNewAndMergeFrom)
{
    FileSendProtos source;
    source.set_chunk_count(4);
    source.set_checksum("c");

    FileSendProtos target = completeProtos();
    target.set_chunk_count(1);
    // MergeFrom overwrites the target's fields that are present in the source and leaves its other
    // fields as they were.
    target.MergeFrom(source);
    EXPECT_EQ(target.chunk_count(), 4) << "MergeFrom copies present fields";
    EXPECT_EQ(target.checksum(), "c");
    EXPECT_TRUE(target.has_checksum());
    EXPECT_EQ(target.file_name(), "a.lua") << "MergeFrom leaves fields absent from the source alone";
    EXPECT_FALSE(target.has_modified_time());

    // New returns a fresh heap message of the same type, owned here by the unique_ptr.
    std::unique_ptr<google::protobuf::MessageLite> fresh(target.New());
    EXPECT_EQ(fresh->GetTypeName(), "runtime.FileSendProtos");
    EXPECT_EQ(fresh->ByteSizeLong(), 0u) << "New gives a message with no field present";

    // After Clear no field is present and the accessors return their default values.
    target.Clear();
    EXPECT_EQ(target.ByteSizeLong(), 0u) << "Clear removes every field";
    EXPECT_EQ(target.file_name(), "");
    EXPECT_EQ(target.compress_type(), FileSendProtos::NO_COMPRESS);
}

TEST(FileSendRegistration, DefaultInstancesAreRecordedAtLoad)
{
    // Registration at load must have recorded exactly the default instances the message classes
    // return.
    const FileSendProtos* protos = runtime::registeredFileSendProtosDefault();
    const FileSendComplete* complete = runtime::registeredFileSendCompleteDefault();
    ASSERT_NE(protos, nullptr) << "the registration must have run before main";
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(protos, &FileSendProtos::default_instance());
    EXPECT_EQ(complete, &FileSendComplete::default_instance());
    EXPECT_EQ(protos->ByteSizeLong(), 0u) << "the default instance has no field present";
    EXPECT_EQ(complete->ByteSizeLong(), 0u);

    // Calling registration again must keep the recorded pointers unchanged.
    runtime::protobuf_AddDesc_Protos_2eproto();
    EXPECT_EQ(runtime::registeredFileSendProtosDefault(), protos) << "a second registration must change nothing";
    EXPECT_EQ(runtime::registeredFileSendCompleteDefault(), complete);
}

TEST(FileSendRegistrationDeathTest, ShutdownRunsTheHookAndRegistrationRunsOnlyOnce)
{
    // A death test runs the block in a child process, so shutting the library down cannot affect
    // later tests here. After shutdown both recorded defaults must be null. A further registration
    // call must leave them null, since registration runs only once per process. std::_Exit leaves
    // without static destructors, so the exit code comes from this block alone.
    EXPECT_EXIT(
        {
            runtime::protobuf_AddDesc_Protos_2eproto();
            google::protobuf::ShutdownProtobufLibrary();
            if (runtime::registeredFileSendProtosDefault() != nullptr ||
                runtime::registeredFileSendCompleteDefault() != nullptr) {
                std::_Exit(1);
            }
            runtime::protobuf_AddDesc_Protos_2eproto();
            std::_Exit(runtime::registeredFileSendProtosDefault() == nullptr ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "")
        << "exit 1: the shutdown hook did not forget the default instances; exit 2: registration ran again";
}

}  // namespace
