// The simulator's file commands' access to the disk, through the platform
// layer: paths in drive form, resolved case-insensitively; project and input
// files written through a temporary file, so a failed save never leaves half
// a file behind.
#pragma once

#include "zemo/simfile.h"

#include <functional>
#include <string>
#include <vector>

namespace zemo {

// Shows "Error # <code>" titled "Error".
void ErrorBox(int code);

// What the box says of a project that cannot be opened: "Error # 10: ",
// the file and the reason the platform gave, the file named once.
std::string OpenFailureText(const std::string& path, const std::string& reason);
// What the box says of a save that was refused: the file and the reason
// the platform gave (another user's file, say), the file named once.
std::string SaveFailureText(const std::string& path, const std::string& reason);

// Reads the project file `OpenName` into the document; on failure shows the
// numbered error box (for a file that cannot be opened, with the file and
// the reason) and leaves the document as it was.
bool ReadSimFile(zemoMDIClient& doc);

// Writes the document to `OpenName`: 0, or -1 with the system's reason in
// `reason` when the file could not be written whole.
int WriteSimFile(zemoMDIClient& doc, std::string* reason = nullptr);

// Imports the target file `ImportName`: false, with nothing imported and
// nothing said, when it cannot be read. Malformed lines are reported in one
// "ZEMO Information" box.
bool ReadTargetFile(zemoMDIClient& doc,
                    const std::function<void(int item, bool checked)>& check = {});

// Writes the adjustment input file `ExportName`: false when it cannot be
// written (nothing is said; the command decides). Beside it goes the
// export's record of it (ExportRecordName); where that cannot be written,
// no record stays, and the next export asks before it replaces the file.
bool WriteInputFile(const zemoMDIClient& doc, std::string* reason = nullptr);

// Where the export keeps its record of the run input `exportName`: the
// same folder and base, extension ".EXP" ("D:\SIM\NET.INP": "D:\SIM\NET.EXP").
std::string ExportRecordName(const std::string& exportName);

// The run input an export is to write, as it stands now.
enum class ExportTarget {
    None,         // no file there
    AsExported,   // the very bytes the export last wrote there
    Changed,      // other bytes than the export last wrote there: an editor's save, a hand's
    Unknown,      // a file the export has no record of, or one it cannot read
};
ExportTarget ExportTargetOf(const std::string& exportName);

// Loads the listing of the last calculation (`OpenName` with the extension
// ".OUT") into `fileBuffer`/`maxLines`: false, without a word, when the
// project file or the listing does not exist or cannot be read. The caller
// stores the answer in `bValFile` and resets the text view's scrolling.
bool LoadOutput(zemoMDIClient& doc);
// The same from the listing at `listing` (drive form or native): a run
// reads back the file it wrote, by the name it wrote it under.
bool LoadOutput(zemoMDIClient& doc, const std::string& listing);

// The listing's bytes as the text view walks them: every line followed by a
// NUL, the buffer closed by one more zero byte. A line ends at CR LF (the CR
// kept as a blank), LF or a lone CR; a last line without a line end counts; a
// NUL inside a line becomes a blank, so the buffer holds exactly that many
// lines. Gives the number of lines.
int SplitListing(const std::string& bytes, std::vector<char>& buffer);

} // namespace zemo
