#include "zemo/simfiles.h"
#include "zemo/coupling.h"

#include "kalmor/errors.h"
#include "kalmor/fs.h"
#include "kalmor/ui.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace zemo {

void ErrorBox(int code)
{
    plat::ui().msgBox("Error # " + std::to_string(code), "Error", plat::Buttons::OK,
                      plat::Icon::Critical);
}

namespace {

// The platform may put the file's name before its reason; it is said once.
std::string reasonWithoutName(const std::string& path, std::string reason)
{
    const std::string named = "file " + path + ": ";
    if (reason.rfind(named, 0) == 0)
        reason.erase(0, named.size());
    return reason;
}

} // namespace

std::string OpenFailureText(const std::string& path, const std::string& reason)
{
    return "Error # " + std::to_string(kSimErrOpen) + ": " + path +
           " cannot be opened: " + reasonWithoutName(path, reason);
}

std::string SaveFailureText(const std::string& path, const std::string& reason)
{
    return "The project could not be saved to " + path + ": " + reasonWithoutName(path, reason);
}

bool ReadSimFile(zemoMDIClient& doc)
{
    std::string bytes;
    try {
        bytes = plat::readFile(doc.OpenName);
    } catch (const std::exception& e) {
        plat::ui().msgBox(OpenFailureText(doc.OpenName, e.what()), "Error", plat::Buttons::OK,
                          plat::Icon::Critical);
        return false;
    }
    if (const int code = DecodeSimFile(bytes, doc)) {
        ErrorBox(code);
        return false;
    }
    return true;
}

int WriteSimFile(zemoMDIClient& doc, std::string* reason)
{
    try {
        plat::writeFileAtomic(doc.OpenName, EncodeSimFile(doc));
    } catch (const std::exception& e) {
        if (reason)
            *reason = e.what();
        return -1;
    }
    return 0;
}

bool ReadTargetFile(zemoMDIClient& doc, const std::function<void(int, bool)>& check)
{
    std::string text;
    try {
        text = plat::readFile(doc.ImportName);
    } catch (const std::exception&) {
        return false;
    }
    const TargetImportReport report = ImportTargets(doc, text, check);
    if (report.linesSkipped > 0)
        plat::ui().msgBox(TargetImportMessage(report), "ZEMO Information", plat::Buttons::OK, plat::Icon::Information);
    return true;
}

bool WriteInputFile(const zemoMDIClient& doc, std::string* reason)
{
    const std::string text = InputFileText(doc);
    try {
        plat::writeFileAtomic(doc.ExportName, text);
    } catch (const std::exception& e) {
        if (reason)
            *reason = e.what();
        return false;
    }
    // The file is written; a record that cannot follow it must not stay
    // behind naming an earlier export, or that text, put back by hand,
    // would be taken for the export's own.
    const std::string record = ExportRecordName(doc.ExportName);
    try {
        plat::writeFileAtomic(record, ExportRecordText(text));
    } catch (const std::exception&) {
        try {
            if (plat::exists(record))
                plat::removeFile(record);
        } catch (const std::exception&) {
            // Still there: the next export finds it disagreeing with the file and asks.
        }
    }
    return true;
}

std::string ExportRecordName(const std::string& exportName)
{
    return ChangeFileExt(exportName, ".EXP");
}

ExportTarget ExportTargetOf(const std::string& exportName)
{
    std::string bytes, record;
    try {
        if (!plat::exists(exportName))
            return ExportTarget::None;
        bytes = plat::readFile(exportName);
        const std::string recordName = ExportRecordName(exportName);
        if (!plat::exists(recordName))
            return ExportTarget::Unknown;
        record = plat::readFile(recordName);
    } catch (const std::exception&) {
        return ExportTarget::Unknown;
    }
    return record == ExportRecordText(bytes) ? ExportTarget::AsExported : ExportTarget::Changed;
}

int SplitListing(const std::string& bytes, std::vector<char>& buffer)
{
    buffer.assign(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    const std::size_t n = bytes.size();
    int lines = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char& c = buffer[i];
        if (c == '\r' && i + 1 < n && buffer[i + 1] == '\n') {
            c = ' ';
            buffer[++i] = '\0';
            ++lines;
        } else if (c == '\n' || c == '\r') {
            c = '\0';
            ++lines;
        } else if (c == '\0') {
            c = ' ';
        }
    }
    // The listing's last line may lack its line end; the closing zero ends it.
    if (n > 0 && bytes[n - 1] != '\n' && bytes[n - 1] != '\r')
        ++lines;
    return lines;
}

bool LoadOutput(zemoMDIClient& doc)
{
    // The run writes "<name>.out": asked for by that exact case, the
    // resolution takes it before an older "<name>.OUT" beside it, and still
    // finds a listing of any other case when it is the only one.
    return LoadOutput(doc, ChangeFileExt(doc.OpenName, ".out"));
}

bool LoadOutput(zemoMDIClient& doc, const std::string& listing)
{
    std::string bytes;
    try {
        if (!plat::isFile(doc.OpenName) || !plat::isFile(listing))
            return false;
        bytes = plat::readFile(listing);
    } catch (const std::exception&) {
        return false;
    }
    std::vector<char> buffer;
    const int lines = SplitListing(bytes, buffer);
    doc.fileBuffer = std::move(buffer);
    doc.maxLines = lines;
    return true;
}

} // namespace zemo
