// The file-sending protocol's two messages (schema Protos.proto, package
// runtime) for the protobuf lite runtime: runtime::FileSendProtos, one per file
// chunk sent, and runtime::FileSendComplete, the receiver's answer once a file is
// complete. The unit registers itself while the process loads, which builds one
// default instance of each message.
//
// Parsing keeps only what the schema holds: a field the schema lacks, or a
// schema field that arrives with another wire type, is skipped and forgotten; an
// enumeration value outside its set is read and dropped, leaving the field as it
// was; a parse that fails keeps the fields read before the fault and nothing of
// the field it failed in.
#pragma once

#include <google/protobuf/message_lite.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace runtime {

// The registration: checks the runtime's version, builds both default instances
// and hands the shutdown hook to the runtime. Runs once; later calls return at
// once. A static object of the unit calls it before main.
void protobuf_AddDesc_Protos_2eproto();

// Deletes both default instances. Runs only under
// google::protobuf::ShutdownProtobufLibrary, which nothing in the host calls.
void protobuf_ShutdownFile_Protos_2eproto();

class FileSendProtos;
class FileSendComplete;

namespace internal {

// A message's presence flags: field n's is bit n - 1 of one word.
class FieldPresence {
public:
    bool has(int number) const { return (bits_ >> (number - 1) & 1u) != 0; }
    bool hasAll(uint32_t mask) const { return (bits_ & mask) == mask; }
    void set(int number) { bits_ |= 1u << (number - 1); }
    void clear(int number) { bits_ &= ~(1u << (number - 1)); }
    void clearAll() { bits_ = 0; }

private:
    uint32_t bits_ = 0;
};

}  // namespace internal

// The default instances the registration built: null before it has run and once
// the shutdown hook has deleted them.
const FileSendProtos* registeredFileSendProtosDefault();
const FileSendComplete* registeredFileSendCompleteDefault();

enum FileSendProtos_CompressType {
    FileSendProtos_CompressType_NO_COMPRESS = 0,
    FileSendProtos_CompressType_ZIP_COMPRESS = 1
};
bool FileSendProtos_CompressType_IsValid(int value);
constexpr FileSendProtos_CompressType FileSendProtos_CompressType_CompressType_MIN =
    FileSendProtos_CompressType_NO_COMPRESS;
constexpr FileSendProtos_CompressType FileSendProtos_CompressType_CompressType_MAX =
    FileSendProtos_CompressType_ZIP_COMPRESS;
constexpr int FileSendProtos_CompressType_CompressType_ARRAYSIZE = FileSendProtos_CompressType_CompressType_MAX + 1;

enum FileSendProtos_FileType {
    FileSendProtos_FileType_SCRIPT_FILE = 0,
    FileSendProtos_FileType_RESOURCE_FILE = 1,
    FileSendProtos_FileType_OTHER_FILE = 2
};
bool FileSendProtos_FileType_IsValid(int value);
constexpr FileSendProtos_FileType FileSendProtos_FileType_FileType_MIN = FileSendProtos_FileType_SCRIPT_FILE;
constexpr FileSendProtos_FileType FileSendProtos_FileType_FileType_MAX = FileSendProtos_FileType_OTHER_FILE;
constexpr int FileSendProtos_FileType_FileType_ARRAYSIZE = FileSendProtos_FileType_FileType_MAX + 1;

enum FileSendComplete_ResultType {
    FileSendComplete_ResultType_SUCCESS = 0,
    FileSendComplete_ResultType_NAME_ERROR = 1,
    FileSendComplete_ResultType_WRITE_ERROR = 2,
    FileSendComplete_ResultType_CHECKSUM_ERROR = 3,
    FileSendComplete_ResultType_OTHER_ERROR = 4
};
bool FileSendComplete_ResultType_IsValid(int value);
constexpr FileSendComplete_ResultType FileSendComplete_ResultType_ResultType_MIN = FileSendComplete_ResultType_SUCCESS;
constexpr FileSendComplete_ResultType FileSendComplete_ResultType_ResultType_MAX =
    FileSendComplete_ResultType_OTHER_ERROR;
constexpr int FileSendComplete_ResultType_ResultType_ARRAYSIZE = FileSendComplete_ResultType_ResultType_MAX + 1;

// Fields 1 to 5 are required, 6 to 9 optional.
class FileSendProtos : public ::google::protobuf::MessageLite {
public:
    FileSendProtos();
    FileSendProtos(const FileSendProtos& from);
    FileSendProtos& operator=(const FileSendProtos& from);
    ~FileSendProtos() override;

    // Built by the registration; valid until the runtime is shut down.
    static const FileSendProtos& default_instance();

    std::string GetTypeName() const override;
    FileSendProtos* New(::google::protobuf::Arena* arena = nullptr) const override;
    void Clear() override;
    bool IsInitialized() const override;
    void CheckTypeAndMergeFrom(const ::google::protobuf::MessageLite& from) override;
    void CopyFrom(const FileSendProtos& from);
    // Copies the fields present in `from`. Merging a message into itself is a
    // fatal error in every build.
    void MergeFrom(const FileSendProtos& from) noexcept;

    size_t ByteSizeLong() const override;
    int GetCachedSize() const override;
    // The runtime's parse and serialize entry points (ParseFromString,
    // MergePartialFromCodedStream, SerializeWithCachedSizes...) all come here.
    const char* _InternalParse(const char* ptr, ::google::protobuf::internal::ParseContext* ctx) override;
    uint8_t* _InternalSerialize(uint8_t* target, ::google::protobuf::io::EpsCopyOutputStream* stream) const override;

    typedef FileSendProtos_CompressType CompressType;
    static constexpr CompressType NO_COMPRESS = FileSendProtos_CompressType_NO_COMPRESS;
    static constexpr CompressType ZIP_COMPRESS = FileSendProtos_CompressType_ZIP_COMPRESS;
    static bool CompressType_IsValid(int value) { return FileSendProtos_CompressType_IsValid(value); }
    static constexpr CompressType CompressType_MIN = FileSendProtos_CompressType_CompressType_MIN;
    static constexpr CompressType CompressType_MAX = FileSendProtos_CompressType_CompressType_MAX;
    static constexpr int CompressType_ARRAYSIZE = FileSendProtos_CompressType_CompressType_ARRAYSIZE;

    typedef FileSendProtos_FileType FileType;
    static constexpr FileType SCRIPT_FILE = FileSendProtos_FileType_SCRIPT_FILE;
    static constexpr FileType RESOURCE_FILE = FileSendProtos_FileType_RESOURCE_FILE;
    static constexpr FileType OTHER_FILE = FileSendProtos_FileType_OTHER_FILE;
    static bool FileType_IsValid(int value) { return FileSendProtos_FileType_IsValid(value); }
    static constexpr FileType FileType_MIN = FileSendProtos_FileType_FileType_MIN;
    static constexpr FileType FileType_MAX = FileSendProtos_FileType_FileType_MAX;
    static constexpr int FileType_ARRAYSIZE = FileSendProtos_FileType_FileType_ARRAYSIZE;

    // required bytes file_name = 1;
    bool has_file_name() const { return _has_bits_.has(1); }
    void clear_file_name()
    {
        file_name_.clear();
        _has_bits_.clear(1);
    }
    const std::string& file_name() const { return file_name_; }
    void set_file_name(const std::string& value)
    {
        file_name_ = value;
        _has_bits_.set(1);
    }
    void set_file_name(const char* value) { set_file_name(std::string(value)); }
    void set_file_name(const void* value, size_t size)
    {
        set_file_name(std::string(static_cast<const char*>(value), size));
    }
    std::string* mutable_file_name()
    {
        _has_bits_.set(1);
        return &file_name_;
    }

    // required int32 chunk_index = 2;
    bool has_chunk_index() const { return _has_bits_.has(2); }
    void clear_chunk_index()
    {
        chunk_index_ = 0;
        _has_bits_.clear(2);
    }
    int32_t chunk_index() const { return chunk_index_; }
    void set_chunk_index(int32_t value)
    {
        chunk_index_ = value;
        _has_bits_.set(2);
    }

    // required int32 chunk_count = 3;
    bool has_chunk_count() const { return _has_bits_.has(3); }
    void clear_chunk_count()
    {
        chunk_count_ = 0;
        _has_bits_.clear(3);
    }
    int32_t chunk_count() const { return chunk_count_; }
    void set_chunk_count(int32_t value)
    {
        chunk_count_ = value;
        _has_bits_.set(3);
    }

    // required uint64 content_size = 4;
    bool has_content_size() const { return _has_bits_.has(4); }
    void clear_content_size()
    {
        content_size_ = 0;
        _has_bits_.clear(4);
    }
    uint64_t content_size() const { return content_size_; }
    void set_content_size(uint64_t value)
    {
        content_size_ = value;
        _has_bits_.set(4);
    }

    // required CompressType compress_type = 5;
    bool has_compress_type() const { return _has_bits_.has(5); }
    void clear_compress_type()
    {
        compress_type_ = 0;
        _has_bits_.clear(5);
    }
    CompressType compress_type() const { return static_cast<CompressType>(compress_type_); }
    void set_compress_type(CompressType value)
    {
        GOOGLE_DCHECK(CompressType_IsValid(value));
        compress_type_ = value;
        _has_bits_.set(5);
    }

    // optional uint64 modified_time = 6;
    bool has_modified_time() const { return _has_bits_.has(6); }
    void clear_modified_time()
    {
        modified_time_ = 0;
        _has_bits_.clear(6);
    }
    uint64_t modified_time() const { return modified_time_; }
    void set_modified_time(uint64_t value)
    {
        modified_time_ = value;
        _has_bits_.set(6);
    }

    // optional FileType file_type = 7;
    bool has_file_type() const { return _has_bits_.has(7); }
    void clear_file_type()
    {
        file_type_ = 0;
        _has_bits_.clear(7);
    }
    FileType file_type() const { return static_cast<FileType>(file_type_); }
    void set_file_type(FileType value)
    {
        GOOGLE_DCHECK(FileType_IsValid(value));
        file_type_ = value;
        _has_bits_.set(7);
    }

    // optional bytes checksum = 8;
    bool has_checksum() const { return _has_bits_.has(8); }
    void clear_checksum()
    {
        checksum_.clear();
        _has_bits_.clear(8);
    }
    const std::string& checksum() const { return checksum_; }
    void set_checksum(const std::string& value)
    {
        checksum_ = value;
        _has_bits_.set(8);
    }
    void set_checksum(const char* value) { set_checksum(std::string(value)); }
    void set_checksum(const void* value, size_t size)
    {
        set_checksum(std::string(static_cast<const char*>(value), size));
    }
    std::string* mutable_checksum()
    {
        _has_bits_.set(8);
        return &checksum_;
    }

    // optional uint64 uncompressed_size = 9;
    bool has_uncompressed_size() const { return _has_bits_.has(9); }
    void clear_uncompressed_size()
    {
        uncompressed_size_ = 0;
        _has_bits_.clear(9);
    }
    uint64_t uncompressed_size() const { return uncompressed_size_; }
    void set_uncompressed_size(uint64_t value)
    {
        uncompressed_size_ = value;
        _has_bits_.set(9);
    }

private:
    friend void protobuf_AddDesc_Protos_2eproto();
    friend void protobuf_ShutdownFile_Protos_2eproto();
    friend const FileSendProtos* registeredFileSendProtosDefault();

    // Stores a value read from the wire (or merged from another message) in
    // field `number`; an enumeration value outside its set is dropped.
    void setFromWire(int number, uint64_t value);
    void setFromWire(int number, std::string value);
    // Calls visit(number, value) for each present field in ascending order, with
    // the value as it goes on the wire: uint64_t for a varint, std::string for
    // bytes.
    template <class Visit>
    void visitPresent(Visit&& visit) const;

    internal::FieldPresence _has_bits_;
    mutable int _cached_size_;
    std::string file_name_;
    int32_t chunk_index_;
    int32_t chunk_count_;
    uint64_t content_size_;
    int compress_type_;
    uint64_t modified_time_;
    int file_type_;
    std::string checksum_;
    uint64_t uncompressed_size_;

    static FileSendProtos* default_instance_;
};

// Fields 1 to 3 are required.
class FileSendComplete : public ::google::protobuf::MessageLite {
public:
    FileSendComplete();
    FileSendComplete(const FileSendComplete& from);
    FileSendComplete& operator=(const FileSendComplete& from);
    ~FileSendComplete() override;

    // Built by the registration; valid until the runtime is shut down.
    static const FileSendComplete& default_instance();

    std::string GetTypeName() const override;
    FileSendComplete* New(::google::protobuf::Arena* arena = nullptr) const override;
    void Clear() override;
    bool IsInitialized() const override;
    void CheckTypeAndMergeFrom(const ::google::protobuf::MessageLite& from) override;
    void CopyFrom(const FileSendComplete& from);
    // Copies the fields present in `from`. Merging a message into itself is a
    // fatal error in every build.
    void MergeFrom(const FileSendComplete& from) noexcept;

    size_t ByteSizeLong() const override;
    int GetCachedSize() const override;
    const char* _InternalParse(const char* ptr, ::google::protobuf::internal::ParseContext* ctx) override;
    uint8_t* _InternalSerialize(uint8_t* target, ::google::protobuf::io::EpsCopyOutputStream* stream) const override;

    typedef FileSendComplete_ResultType ResultType;
    static constexpr ResultType SUCCESS = FileSendComplete_ResultType_SUCCESS;
    static constexpr ResultType NAME_ERROR = FileSendComplete_ResultType_NAME_ERROR;
    static constexpr ResultType WRITE_ERROR = FileSendComplete_ResultType_WRITE_ERROR;
    static constexpr ResultType CHECKSUM_ERROR = FileSendComplete_ResultType_CHECKSUM_ERROR;
    static constexpr ResultType OTHER_ERROR = FileSendComplete_ResultType_OTHER_ERROR;
    static bool ResultType_IsValid(int value) { return FileSendComplete_ResultType_IsValid(value); }
    static constexpr ResultType ResultType_MIN = FileSendComplete_ResultType_ResultType_MIN;
    static constexpr ResultType ResultType_MAX = FileSendComplete_ResultType_ResultType_MAX;
    static constexpr int ResultType_ARRAYSIZE = FileSendComplete_ResultType_ResultType_ARRAYSIZE;

    // required bytes file_name = 1;
    bool has_file_name() const { return _has_bits_.has(1); }
    void clear_file_name()
    {
        file_name_.clear();
        _has_bits_.clear(1);
    }
    const std::string& file_name() const { return file_name_; }
    void set_file_name(const std::string& value)
    {
        file_name_ = value;
        _has_bits_.set(1);
    }
    void set_file_name(const char* value) { set_file_name(std::string(value)); }
    void set_file_name(const void* value, size_t size)
    {
        set_file_name(std::string(static_cast<const char*>(value), size));
    }
    std::string* mutable_file_name()
    {
        _has_bits_.set(1);
        return &file_name_;
    }

    // required ResultType result = 2;
    bool has_result() const { return _has_bits_.has(2); }
    void clear_result()
    {
        result_ = 0;
        _has_bits_.clear(2);
    }
    ResultType result() const { return static_cast<ResultType>(result_); }
    void set_result(ResultType value)
    {
        GOOGLE_DCHECK(ResultType_IsValid(value));
        result_ = value;
        _has_bits_.set(2);
    }

    // required int32 error_code = 3;
    bool has_error_code() const { return _has_bits_.has(3); }
    void clear_error_code()
    {
        error_code_ = 0;
        _has_bits_.clear(3);
    }
    int32_t error_code() const { return error_code_; }
    void set_error_code(int32_t value)
    {
        error_code_ = value;
        _has_bits_.set(3);
    }

private:
    friend void protobuf_AddDesc_Protos_2eproto();
    friend void protobuf_ShutdownFile_Protos_2eproto();
    friend const FileSendComplete* registeredFileSendCompleteDefault();

    void setFromWire(int number, uint64_t value);
    void setFromWire(int number, std::string value);
    template <class Visit>
    void visitPresent(Visit&& visit) const;

    internal::FieldPresence _has_bits_;
    mutable int _cached_size_;
    std::string file_name_;
    int result_;
    int32_t error_code_;

    static FileSendComplete* default_instance_;
};

}  // namespace runtime
