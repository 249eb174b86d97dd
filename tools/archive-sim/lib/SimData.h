// What the simulated server knows: users with their passwords and companies, the values it hands
// out with "SETVALUE  ", and its own identity. Loaded from a data folder of tab-separated files
// (users.tsv, companies.tsv, values.tsv, and for the archive folders.tsv, reports.tsv and the
// report files; see docs/archive-sim.md) or filled in code by tests.
// Read-only while the server runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "SimArchive.h"
#include "SimMessage.h"
#include "SimPrintJobs.h"
#include "SimProfiles.h"
#include "SimTexts.h"

namespace rr::sim {

struct SimUser {
    std::string id;       // up to 16 characters, matched without regard to case
    std::string password; // a demo credential for a local simulator: compared, never logged
    std::string company;  // 3 characters, a number of companies.tsv
    bool master = false;
    // Further companies the user browses besides its own (users.tsv column "companies", numbers
    // separated by ","); a master user browses every company.
    std::vector<std::string> moreCompanies;
};

struct SimCompany {
    std::string number; // 3 characters
    std::string name;   // UTF-8 in the data folder; Windows-1252 on the wire, at most 30 bytes
};

// An entry of the "CONFIG" value list: key, value text and the number the client reads.
struct SimConfigValue {
    std::string key;
    std::string value;
    std::int64_t number = 0;
};

// A single value: a name of up to 10 characters and a number ("ALIVETIME ", 300).
struct SimSingleValue {
    std::string name;
    std::int64_t value = 0;
};

struct SimData {
    std::vector<SimUser> users;
    std::vector<SimCompany> companies;
    std::vector<SimConfigValue> config;
    std::vector<SimSingleValue> singles;
    std::string serverVersion = "4.2.0.0";
    int serverBuild = 1;
    std::string textDate = "2024-01-01";
    std::string updateProgramVersion = "1.0.0.0";
    std::filesystem::path folder; // the data folder (reports live below folder / "folders")
    SimArchive archive;           // the folders and reports it publishes
    // Print jobs of folder / "print" / "*.job", and pictures made in code (name -> PNG bytes);
    // other pictures are folder / "print" / "images" / <name>.png.
    std::vector<SimPrintJob> printJobs;
    std::map<std::string, std::string> printImages;
    SimTexts texts;                   // the language text file and the company texts
    std::vector<SimProfile> profiles; // the users' profiles at start (profiles.tsv, profilevalues.tsv)

    // The news of messages/.
    std::vector<SimMessage> messages;

    const SimUser* findUser(std::string_view id) const;
    const SimCompany* findCompany(std::string_view number) const;
    // The companies the user browses, as the company list names them: a master user's are all of
    // companies.tsv in its order; another user's its own company, then its further companies.
    std::vector<const SimCompany*> companiesOf(const SimUser& user) const;
    // Whether the user browses the company's folders and reports.
    bool browses(const SimUser& user, std::string_view company) const;

    // Reads the data folder. A line that cannot be used is skipped and described in problems
    // ("users.tsv line 4: ..."); a missing folder or users.tsv throws std::runtime_error.
    static SimData load(const std::filesystem::path& folder, std::vector<std::string>& problems);
    // A small data set made in code, like the demo's, for tests that must not depend on files.
    static SimData sample();
};

} // namespace rr::sim
