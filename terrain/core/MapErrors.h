#pragma once
// The errors of the map model and the landscape map file, with the texts the
// user is shown. The map classes never show a message themselves: the
// reader returns false and leaves its message in TNet::LoadMessage(); the
// writer and the scale routines throw one of these classes, whose what() is
// the message. Callers show either through their UI services.
#include <string>

#include "platform/base/Errors.h"

namespace suite {

// A record could not be allocated.
SUITE_DECLARE_ERROR(EMapMemory);
// Map units, extents or spacing from which no scale can be derived.
SUITE_DECLARE_ERROR(EMapScale);
// The map cannot be written as a file that would read back.
SUITE_DECLARE_ERROR(EMapSave);

inline const std::string kMsgMemoryAllocation = "E0001 Memory Allocation Error";
inline const std::string kMsgInvalidMapSize = "E0004 Invalid map size parameters";
inline const std::string kMsgSaveError = "E0007 Error saving lem file";
inline const std::string kMsgIncompatibleVersion =
    "E0046 Morrisk 1 files are not compatible with Morrisk 2.  Use XYZ Export/Import";
inline const std::string kMsgIncompatibleCaption = "Morrisk 2";
// A file that is not a valid landscape map: the text is followed by ": " and
// what is wrong with it.
inline const std::string kMsgInvalidMapFile = "E0049 Invalid lem file";

class TNet;
// The message of a refused load as a window shows it: the reader's message,
// then a line naming the file, escaped as EscapedFileName does:
// "E0049 Invalid lem file: the file ends early\nFile: cut.lem".
std::string MapLoadFailure(const TNet& net, const std::string& fileName);

}  // namespace suite
