// Load-time registration of the file-send messages' unit (Protos.proto): a
// version check against the protobuf runtime, the record of the two messages'
// default instances, and the hook that the runtime's shutdown calls.
#pragma once

#include "Protos.pb.h"

namespace runtime {

// Runs once; later calls return at once. A static object of this unit calls it
// before main, so nothing else needs to.
void protobuf_AddDesc_Protos_2eproto();

// Handed to the runtime's shutdown list; runs only under
// google::protobuf::ShutdownProtobufLibrary.
void protobuf_ShutdownFile_Protos_2eproto();

// The default instances recorded by the registration: null before it has run and
// after the shutdown hook. The instances themselves belong to the generated code.
const FileSendProtos* registeredFileSendProtosDefault();
const FileSendComplete* registeredFileSendCompleteDefault();

}  // namespace runtime
