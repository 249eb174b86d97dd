// The print jobs the simulator pushes: read from the data folder's "print" folder (one ".job" file
// per job: "key: value" lines, a line "---", then the job's lines) or made in code, turned into
// the start, lines and end messages, and the pictures that "GETIMAGE  " asks for, delivered into
// the client's cache folder as a "GETTXTFILE" transfer.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PrintJobPayloads.h"

namespace rr::sim {

struct SimPrintJob {
    enum class Kind { Label, LinePrinter, Graphical, File };
    std::string name; // the file it came from, or a name given in code
    Kind kind = Kind::Graphical;
    SimLabelJob label;              // Label
    SimPageJob page;                // the others
    std::vector<std::string> lines; // the lines of a page job (first character: carriage control)
};

// The timestamp the simulator gives every picture.
inline constexpr const char* kSimImageTimestamp = "20240101120000";

// The command texts of a job in the order they are pushed.
std::vector<std::string> printJobMessages(const SimPrintJob& job);

// Reads folder/*.job in name order; pictures named by a job ("image1", "image2") are files
// folder/images/<name>.png, whose sizes go into the start message. A file that cannot be used is
// skipped and described in problems.
std::vector<SimPrintJob> loadPrintJobs(const std::filesystem::path& folder,
                                       std::vector<std::string>& problems);

// "GETIMAGE  " + "0000000000" + client (3) + image name (16) + type (8).
struct SimImageRequest {
    std::string client, name, type;
};
SimImageRequest parseImageRequest(std::string_view commandText);

// The "GETTXTFILE" messages that deliver a picture as the client's cache file
// name + "-" + client + "-" + timestamp (+ ".png" for a form image).
std::vector<std::string> imageTransferMessages(const std::string& fileName, const std::string& bytes,
                                               std::size_t chunk = 30000);

} // namespace rr::sim
