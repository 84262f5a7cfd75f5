// The file-send messages: their fields, encoding and parsing, and the unit's
// load-time registration with the protobuf runtime.
//
// Every parse entry point of the runtime (ParseFromString,
// MergePartialFromCodedStream, ...) reads through the message's _InternalParse
// and every serialization writes through its _InternalSerialize, so those two
// hold the wire rules.
#include "Protos.pb.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/parse_context.h>
#include <google/protobuf/stubs/common.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/wire_format_lite.h>

#include <utility>

namespace runtime {

namespace {

namespace pb = ::google::protobuf;
using pb::internal::ParseContext;
using pb::internal::WireFormatLite;
using pb::io::CodedOutputStream;
using pb::io::EpsCopyOutputStream;

// A message's table: the wire type of each field, indexed by field number, and
// kNotInTable for the numbers the message does not have.
constexpr int kNotInTable = -1;
constexpr int kVarint = WireFormatLite::WIRETYPE_VARINT;
constexpr int kBytes = WireFormatLite::WIRETYPE_LENGTH_DELIMITED;

const int kFileSendProtosTable[] = {kNotInTable, kBytes,  kVarint, kVarint, kVarint,
                                    kVarint,     kVarint, kVarint, kBytes,  kVarint};
const int kFileSendCompleteTable[] = {kNotInTable, kBytes, kVarint, kVarint};

// int32 and enumeration fields go on the wire sign-extended to 64 bits (a
// negative value takes ten bytes) and are read back from the low 32 bits.
uint64_t toWire(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

int32_t fromWire(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// A zero tag ends a message as an end-group tag does.
bool isEndTag(uint32_t tag) { return tag == 0 || (tag & 7) == WireFormatLite::WIRETYPE_END_GROUP; }

template <size_t N, class Store>
const char* parseFields(const char* ptr, ParseContext* ctx, const int (&table)[N], Store&& store);

// The contents of a skipped group: every field skipped, up to an end-group tag
// that the parse context then matches against the group's start tag.
struct SkippedGroup {
    const char* _InternalParse(const char* ptr, ParseContext* ctx)
    {
        static const int kNoFields[] = {kNotInTable};
        return parseFields(ptr, ctx, kNoFields, [](int, auto) {});
    }
};

// Steps over one field by its wire type and keeps nothing of it. Returns null
// for a field that cannot be skipped.
const char* skipField(uint32_t tag, const char* ptr, ParseContext* ctx)
{
    switch (tag & 7) {
        case WireFormatLite::WIRETYPE_VARINT: {
            uint64_t ignored;
            return pb::internal::VarintParse(ptr, &ignored);
        }
        case WireFormatLite::WIRETYPE_FIXED64:
            return ptr + 8;
        case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
            const int size = static_cast<int>(pb::internal::ReadSize(&ptr));
            return ptr == nullptr ? nullptr : ctx->Skip(ptr, size);
        }
        case WireFormatLite::WIRETYPE_START_GROUP: {
            SkippedGroup group;
            return ctx->ParseGroup(&group, ptr, tag);
        }
        case WireFormatLite::WIRETYPE_FIXED32:
            return ptr + 4;
        default:  // 6 and 7 are no wire types; an end-group tag is the caller's
            return nullptr;
    }
}

// The parse loop shared by both messages: reads fields until the input ends or
// an end-group (or zero) tag comes, and hands each table field that arrives
// with its own wire type to store(number, value), value being a uint64_t for a
// varint and a std::string for bytes. A value is stored only once it has been
// read whole, so a parse that fails leaves the message with exactly the fields
// read before the fault. Returns null on a fault. (A tag or a skipped field that
// runs past the input is caught by the next ctx->Done, or by the runtime once
// the parse returns.)
template <size_t N, class Store>
const char* parseFields(const char* ptr, ParseContext* ctx, const int (&table)[N], Store&& store)
{
    while (!ctx->Done(&ptr)) {
        uint32_t tag;
        ptr = pb::internal::ReadTag(ptr, &tag);
        if (ptr == nullptr) return nullptr;
        if (isEndTag(tag)) {
            ctx->SetLastTag(tag);
            return ptr;
        }
        const uint32_t number = tag >> 3;
        const int wireType = static_cast<int>(tag & 7);
        if (number >= N || table[number] != wireType) {
            ptr = skipField(tag, ptr, ctx);
            if (ptr == nullptr) return nullptr;
            continue;
        }
        if (wireType == kVarint) {
            uint64_t value;
            ptr = pb::internal::VarintParse(ptr, &value);
            // The parse context may let a read run on into padding past the
            // end of the input; such a value never arrived.
            if (ptr == nullptr || ctx->IsExceedingLimit(ptr)) return nullptr;
            store(static_cast<int>(number), value);
        } else {
            const int size = static_cast<int>(pb::internal::ReadSize(&ptr));
            if (ptr == nullptr) return nullptr;
            std::string value;
            ptr = ctx->ReadString(ptr, size, &value);
            if (ptr == nullptr || ctx->IsExceedingLimit(ptr)) return nullptr;
            store(static_cast<int>(number), std::move(value));
        }
    }
    return ptr;
}

// Sums the encoded size of the fields it is shown.
struct FieldSizes {
    size_t total = 0;
    void operator()(int number, uint64_t value)
    {
        total += CodedOutputStream::VarintSize32(WireFormatLite::MakeTag(number, WireFormatLite::WIRETYPE_VARINT)) +
                 CodedOutputStream::VarintSize64(value);
    }
    void operator()(int number, const std::string& value)
    {
        total += CodedOutputStream::VarintSize32(
                     WireFormatLite::MakeTag(number, WireFormatLite::WIRETYPE_LENGTH_DELIMITED)) +
                 CodedOutputStream::VarintSize32(static_cast<uint32_t>(value.size())) + value.size();
    }
};

// Writes the fields it is shown to the runtime's output stream.
struct FieldWriter {
    uint8_t* target;
    EpsCopyOutputStream* stream;
    void operator()(int number, uint64_t value)
    {
        target = stream->EnsureSpace(target);
        target = CodedOutputStream::WriteTagToArray(WireFormatLite::MakeTag(number, WireFormatLite::WIRETYPE_VARINT),
                                                    target);
        target = CodedOutputStream::WriteVarint64ToArray(value, target);
    }
    void operator()(int number, const std::string& value) { target = stream->WriteString(number, value, target); }
};

template <class Message>
Message* newOnArena(pb::Arena* arena)
{
    Message* message = new Message();
    if (arena != nullptr) arena->Own(message);
    return message;
}

}  // namespace

bool FileSendProtos_CompressType_IsValid(int value) { return value >= 0 && value <= 1; }

bool FileSendProtos_FileType_IsValid(int value) { return value >= 0 && value <= 2; }

bool FileSendComplete_ResultType_IsValid(int value) { return value >= 0 && value <= 4; }

// ---------------------------------------------------------------------------
// FileSendProtos

FileSendProtos* FileSendProtos::default_instance_ = nullptr;

FileSendProtos::FileSendProtos()
    : _cached_size_(0),
      chunk_index_(0),
      chunk_count_(0),
      content_size_(0),
      compress_type_(0),
      modified_time_(0),
      file_type_(0),
      uncompressed_size_(0)
{
}

FileSendProtos::FileSendProtos(const FileSendProtos& from) : FileSendProtos() { MergeFrom(from); }

FileSendProtos& FileSendProtos::operator=(const FileSendProtos& from)
{
    CopyFrom(from);
    return *this;
}

FileSendProtos::~FileSendProtos() = default;

const FileSendProtos& FileSendProtos::default_instance()
{
    if (default_instance_ == nullptr) protobuf_AddDesc_Protos_2eproto();
    return *default_instance_;
}

std::string FileSendProtos::GetTypeName() const { return "runtime.FileSendProtos"; }

FileSendProtos* FileSendProtos::New(pb::Arena* arena) const { return newOnArena<FileSendProtos>(arena); }

void FileSendProtos::Clear()
{
    _has_bits_.clearAll();
    file_name_.clear();
    chunk_index_ = 0;
    chunk_count_ = 0;
    content_size_ = 0;
    compress_type_ = 0;
    modified_time_ = 0;
    file_type_ = 0;
    checksum_.clear();
    uncompressed_size_ = 0;
}

bool FileSendProtos::IsInitialized() const { return _has_bits_.hasAll(0x1Fu); }

void FileSendProtos::CheckTypeAndMergeFrom(const pb::MessageLite& from)
{
    MergeFrom(static_cast<const FileSendProtos&>(from));
}

void FileSendProtos::CopyFrom(const FileSendProtos& from)
{
    if (&from == this) return;
    Clear();
    MergeFrom(from);
}

void FileSendProtos::MergeFrom(const FileSendProtos& from) noexcept
{
    GOOGLE_CHECK_NE(&from, this);
    from.visitPresent([this](int number, const auto& value) { setFromWire(number, value); });
}

size_t FileSendProtos::ByteSizeLong() const
{
    FieldSizes sizes;
    visitPresent(sizes);
    _cached_size_ = pb::internal::ToCachedSize(sizes.total);
    return sizes.total;
}

int FileSendProtos::GetCachedSize() const { return _cached_size_; }

const char* FileSendProtos::_InternalParse(const char* ptr, ParseContext* ctx)
{
    return parseFields(ptr, ctx, kFileSendProtosTable,
                       [this](int number, auto value) { setFromWire(number, std::move(value)); });
}

uint8_t* FileSendProtos::_InternalSerialize(uint8_t* target, EpsCopyOutputStream* stream) const
{
    FieldWriter writer{target, stream};
    visitPresent(writer);
    return writer.target;
}

template <class Visit>
void FileSendProtos::visitPresent(Visit&& visit) const
{
    if (_has_bits_.has(1)) visit(1, file_name_);
    if (_has_bits_.has(2)) visit(2, toWire(chunk_index_));
    if (_has_bits_.has(3)) visit(3, toWire(chunk_count_));
    if (_has_bits_.has(4)) visit(4, content_size_);
    if (_has_bits_.has(5)) visit(5, toWire(compress_type_));
    if (_has_bits_.has(6)) visit(6, modified_time_);
    if (_has_bits_.has(7)) visit(7, toWire(file_type_));
    if (_has_bits_.has(8)) visit(8, checksum_);
    if (_has_bits_.has(9)) visit(9, uncompressed_size_);
}

void FileSendProtos::setFromWire(int number, uint64_t value)
{
    switch (number) {
        case 2:
            chunk_index_ = fromWire(value);
            break;
        case 3:
            chunk_count_ = fromWire(value);
            break;
        case 4:
            content_size_ = value;
            break;
        case 5:
            if (!CompressType_IsValid(fromWire(value))) return;
            compress_type_ = fromWire(value);
            break;
        case 6:
            modified_time_ = value;
            break;
        case 7:
            if (!FileType_IsValid(fromWire(value))) return;
            file_type_ = fromWire(value);
            break;
        case 9:
            uncompressed_size_ = value;
            break;
        default:
            return;
    }
    _has_bits_.set(number);
}

void FileSendProtos::setFromWire(int number, std::string value)
{
    switch (number) {
        case 1:
            file_name_ = std::move(value);
            break;
        case 8:
            checksum_ = std::move(value);
            break;
        default:
            return;
    }
    _has_bits_.set(number);
}

// ---------------------------------------------------------------------------
// FileSendComplete

FileSendComplete* FileSendComplete::default_instance_ = nullptr;

FileSendComplete::FileSendComplete() : _cached_size_(0), result_(0), error_code_(0) {}

FileSendComplete::FileSendComplete(const FileSendComplete& from) : FileSendComplete() { MergeFrom(from); }

FileSendComplete& FileSendComplete::operator=(const FileSendComplete& from)
{
    CopyFrom(from);
    return *this;
}

FileSendComplete::~FileSendComplete() = default;

const FileSendComplete& FileSendComplete::default_instance()
{
    if (default_instance_ == nullptr) protobuf_AddDesc_Protos_2eproto();
    return *default_instance_;
}

std::string FileSendComplete::GetTypeName() const { return "runtime.FileSendComplete"; }

FileSendComplete* FileSendComplete::New(pb::Arena* arena) const { return newOnArena<FileSendComplete>(arena); }

void FileSendComplete::Clear()
{
    _has_bits_.clearAll();
    file_name_.clear();
    result_ = 0;
    error_code_ = 0;
}

bool FileSendComplete::IsInitialized() const { return _has_bits_.hasAll(0x07u); }

void FileSendComplete::CheckTypeAndMergeFrom(const pb::MessageLite& from)
{
    MergeFrom(static_cast<const FileSendComplete&>(from));
}

void FileSendComplete::CopyFrom(const FileSendComplete& from)
{
    if (&from == this) return;
    Clear();
    MergeFrom(from);
}

void FileSendComplete::MergeFrom(const FileSendComplete& from) noexcept
{
    GOOGLE_CHECK_NE(&from, this);
    from.visitPresent([this](int number, const auto& value) { setFromWire(number, value); });
}

size_t FileSendComplete::ByteSizeLong() const
{
    FieldSizes sizes;
    visitPresent(sizes);
    _cached_size_ = pb::internal::ToCachedSize(sizes.total);
    return sizes.total;
}

int FileSendComplete::GetCachedSize() const { return _cached_size_; }

const char* FileSendComplete::_InternalParse(const char* ptr, ParseContext* ctx)
{
    return parseFields(ptr, ctx, kFileSendCompleteTable,
                       [this](int number, auto value) { setFromWire(number, std::move(value)); });
}

uint8_t* FileSendComplete::_InternalSerialize(uint8_t* target, EpsCopyOutputStream* stream) const
{
    FieldWriter writer{target, stream};
    visitPresent(writer);
    return writer.target;
}

template <class Visit>
void FileSendComplete::visitPresent(Visit&& visit) const
{
    if (_has_bits_.has(1)) visit(1, file_name_);
    if (_has_bits_.has(2)) visit(2, toWire(result_));
    if (_has_bits_.has(3)) visit(3, toWire(error_code_));
}

void FileSendComplete::setFromWire(int number, uint64_t value)
{
    switch (number) {
        case 2:
            if (!ResultType_IsValid(fromWire(value))) return;
            result_ = fromWire(value);
            break;
        case 3:
            error_code_ = fromWire(value);
            break;
        default:
            return;
    }
    _has_bits_.set(number);
}

void FileSendComplete::setFromWire(int number, std::string value)
{
    if (number != 1) return;
    file_name_ = std::move(value);
    _has_bits_.set(1);
}

// ---------------------------------------------------------------------------
// Registration

namespace {

// Plain flag: the registration runs during static initialisation, before any
// other thread exists.
bool s_registered = false;

}  // namespace

void protobuf_AddDesc_Protos_2eproto()
{
    if (s_registered) return;
    s_registered = true;

    // The unit is written against this runtime's parse and serialize interface.
    pb::internal::VerifyVersion(GOOGLE_PROTOBUF_VERSION, GOOGLE_PROTOBUF_MIN_LIBRARY_VERSION, __FILE__);
    FileSendProtos::default_instance_ = new FileSendProtos();
    FileSendComplete::default_instance_ = new FileSendComplete();
    pb::internal::OnShutdown(&protobuf_ShutdownFile_Protos_2eproto);
}

void protobuf_ShutdownFile_Protos_2eproto()
{
    delete FileSendProtos::default_instance_;
    FileSendProtos::default_instance_ = nullptr;
    delete FileSendComplete::default_instance_;
    FileSendComplete::default_instance_ = nullptr;
}

const FileSendProtos* registeredFileSendProtosDefault() { return FileSendProtos::default_instance_; }

const FileSendComplete* registeredFileSendCompleteDefault() { return FileSendComplete::default_instance_; }

namespace {

// Registers the unit while the process loads.
struct StaticDescriptorInitializer_Protos_2eproto {
    StaticDescriptorInitializer_Protos_2eproto() { protobuf_AddDesc_Protos_2eproto(); }
} static_descriptor_initializer_Protos_2eproto_;

}  // namespace

}  // namespace runtime
