#pragma once

#include <string>

namespace rr {

std::string getProgName();   // "zaDuraviDurodi"
std::string getVersion();    // "01.08.02.0001"
std::string getBuildStamp(); // "2022/12/16 09:51:46"
// The login name of the user the process runs as (its passwd entry), else USER, else "uid" and
// the user number: never a placeholder, since the name also names the user's folders.
std::string getUserName();
// The same name with surrounding blanks removed, as folder names and log file names use it.
std::string getUserNameTrimmed();
// getUserName's choice: the owner's passwd name when there is one (not blank), else USER when it
// is set (not blank), else "uid" + uid.
std::string userNameOf(const char* ownerName, unsigned long uid);
// COMPUTERNAME, else the host name, else "???".
std::string getComputerName();
// The root file system's id as an unsigned decimal number.
std::string getVolumeSerial();

} // namespace rr
