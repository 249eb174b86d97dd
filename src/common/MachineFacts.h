#pragma once

#include <string>

namespace rr {

std::string getProgName();   // "zaDuraviDurodi"
std::string getVersion();    // "01.08.02.0001"
std::string getBuildStamp(); // "2022/12/16 09:51:46"
// USERNAME, else USER, else "???".
std::string getUserName();
// The same name with surrounding blanks removed, as folder names and log file names use it.
std::string getUserNameTrimmed();
// COMPUTERNAME, else the host name, else "???".
std::string getComputerName();
// The root file system's id as an unsigned decimal number.
std::string getVolumeSerial();

} // namespace rr
