// The sample project of the simulator, copied into a sandbox for the
// window tests.
#pragma once

#include "kalmor/testsupport.h"

#include <filesystem>

namespace zemo::testing {

// Maps drive D: and puts NET.SIM and its target file NET.TRG in D:\SIM;
// answers that folder.
inline std::filesystem::path copySampleProject(testsupport::Sandbox& sandbox)
{
    namespace fs = std::filesystem;
    const fs::path samples =
        fs::path(KALMOR_TEST_DATA).parent_path().parent_path().parent_path().parent_path() /
        "samples/tree/drive-d/KALMOR/SIM";
    sandbox.mapDrives({'D'});
    const fs::path sim = sandbox.drive('D') / "SIM";
    fs::create_directories(sim);
    fs::copy_file(samples / "NET.SIM", sim / "NET.SIM");
    fs::copy_file(samples / "NET.TRG", sim / "NET.TRG");
    return sim;
}

} // namespace zemo::testing
