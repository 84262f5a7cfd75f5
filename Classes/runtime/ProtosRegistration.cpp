// The unit's registration with the protobuf runtime, run during static
// initialisation. The lite runtime this builds against constructs the messages'
// default instances as constants of the generated code, so the registration
// checks the runtime's version, records those instances and sets up its shutdown
// hook; the hook forgets them, since the generated code owns them.
#include "ProtosRegistration.h"

#include <google/protobuf/message_lite.h>
#include <google/protobuf/stubs/common.h>

namespace runtime {

namespace {

// Plain flag: the registration runs during static initialisation, before any
// other thread exists.
bool s_registered = false;
const FileSendProtos* s_fileSendProtosDefault = nullptr;
const FileSendComplete* s_fileSendCompleteDefault = nullptr;

}  // namespace

void protobuf_AddDesc_Protos_2eproto()
{
    if (s_registered) {
        return;
    }
    s_registered = true;

    ::google::protobuf::internal::VerifyVersion(GOOGLE_PROTOBUF_VERSION, GOOGLE_PROTOBUF_MIN_LIBRARY_VERSION, __FILE__);
    s_fileSendProtosDefault = &FileSendProtos::default_instance();
    s_fileSendCompleteDefault = &FileSendComplete::default_instance();
    ::google::protobuf::internal::OnShutdown(&protobuf_ShutdownFile_Protos_2eproto);
}

void protobuf_ShutdownFile_Protos_2eproto()
{
    s_fileSendProtosDefault = nullptr;
    s_fileSendCompleteDefault = nullptr;
}

const FileSendProtos* registeredFileSendProtosDefault() { return s_fileSendProtosDefault; }

const FileSendComplete* registeredFileSendCompleteDefault() { return s_fileSendCompleteDefault; }

// Registers the unit while the process loads.
struct StaticDescriptorInitializer_Protos_2eproto {
    StaticDescriptorInitializer_Protos_2eproto() { protobuf_AddDesc_Protos_2eproto(); }
};
StaticDescriptorInitializer_Protos_2eproto static_descriptor_initializer_Protos_2eproto_;

}  // namespace runtime
