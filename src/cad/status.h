// The automation statuses VORLIX and its stand-ins name, in one place.
#pragma once

#include <cstdint>

namespace vorlix::cad {

// Well-known status codes, as signed 32-bit values.
namespace status {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t Fail = static_cast<int32_t>(0x80004005);                // E_FAIL
inline constexpr int32_t UnknownName = static_cast<int32_t>(0x80020006);         // DISP_E_UNKNOWNNAME
inline constexpr int32_t TypeMismatch = static_cast<int32_t>(0x80020005);        // DISP_E_TYPEMISMATCH
inline constexpr int32_t BadParamCount = static_cast<int32_t>(0x8002000E);       // DISP_E_BADPARAMCOUNT
inline constexpr int32_t Exception = static_cast<int32_t>(0x80020009);           // DISP_E_EXCEPTION
inline constexpr int32_t ParamNotFound = static_cast<int32_t>(0x80020004);       // DISP_E_PARAMNOTFOUND
inline constexpr int32_t InvalidArg = static_cast<int32_t>(0x80070057);          // E_INVALIDARG
inline constexpr int32_t BadIndex = static_cast<int32_t>(0x8002000B);            // DISP_E_BADINDEX
inline constexpr int32_t CallRejected = static_cast<int32_t>(0x80010001);        // RPC_E_CALL_REJECTED
inline constexpr int32_t ServerUnavailable = static_cast<int32_t>(0x800706BA);   // RPC_S_SERVER_UNAVAILABLE
inline constexpr int32_t CallFailed = static_cast<int32_t>(0x800706BE);          // RPC_S_CALL_FAILED
inline constexpr int32_t Disconnected = static_cast<int32_t>(0x80010108);        // RPC_E_DISCONNECTED
inline constexpr int32_t Unavailable = static_cast<int32_t>(0x800401E3);         // MK_E_UNAVAILABLE
inline constexpr int32_t MemberNotFound = static_cast<int32_t>(0x80020003);      // DISP_E_MEMBERNOTFOUND
inline constexpr int32_t Overflow = static_cast<int32_t>(0x8002000A);            // DISP_E_OVERFLOW
inline constexpr int32_t RetryLater = static_cast<int32_t>(0x8001010A);          // RPC_E_SERVERCALL_RETRYLATER
inline constexpr int32_t InvalidClassString = static_cast<int32_t>(0x800401F3);  // CO_E_CLASSSTRING
}  // namespace status

}  // namespace vorlix::cad
