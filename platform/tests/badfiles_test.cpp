// Files as users and odd file systems leave them: byte-order marks,
// read-only targets, folders that can not be locked, writers that died,
// pipes, devices and files no program of the suite could hold.
#include "kalmor/errors.h"
#include "kalmor/fileset.h"
#include "kalmor/fs.h"
#include "kalmor/ini.h"
#include "kalmor/textfile.h"
#include "kalmor/testsupport.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

const std::string kBom = "\xEF\xBB\xBF";

int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const plat::RtError& e) {
        return e.number();
    }
    return 0;
}

TEST(ByteOrderMark, IsSkippedByEveryTextReader)
{
    testsupport::ScratchDir dir;
    const std::string ini = (dir / "bom.ini").string();
    writeBytes(ini, kBom + "[First]\r\nKey=one\r\n[Second]\r\nKey=two\r\n");
    EXPECT_EQ(plat::iniRead(ini, "First", "Key"), "one");
    EXPECT_EQ(plat::iniSectionNames(ini), (std::vector<std::string>{"First", "Second"}));

    // A write keeps the mark before the first line and adds no section twice.
    ASSERT_TRUE(plat::iniWrite(ini, "First", "Key", "new"));
    EXPECT_EQ(readBytes(ini), kBom + "[First]\r\nKey=new\r\n[Second]\r\nKey=two\r\n");

    const std::string text = (dir / "bom.txt").string();
    writeBytes(text, kBom + "line 1\r\nline 2\r\n");
    EXPECT_EQ(plat::readLines(text), (std::vector<std::string>{"line 1", "line 2"}));
    plat::TextReader in(text);
    EXPECT_EQ(in.lineInput(), "line 1");

    // The drive table is an INI file too.
    testsupport::Sandbox box;
    testsupport::writeBytes(box.windows() / "drives.ini", kBom + "[Drives]\r\nQ=" + dir.path().string() + "\r\n");
    plat::reloadDrives();
    EXPECT_EQ(plat::toNative("Q:\\bom.txt"), text);

    // An editor that adds a mark to a file that has one leaves two: neither
    // is text, and a write keeps one.
    writeBytes(ini, kBom + kBom + "[First]\r\nKey=one\r\n");
    EXPECT_EQ(plat::iniRead(ini, "First", "Key"), "one");
    ASSERT_TRUE(plat::iniWrite(ini, "First", "Key", "new"));
    EXPECT_EQ(readBytes(ini), kBom + "[First]\r\nKey=new\r\n");
    for (const std::string& marks : {kBom + kBom, kBom + kBom + kBom}) {
        writeBytes(text, marks + "line 1\r\n");
        EXPECT_EQ(plat::readLines(text), (std::vector<std::string>{"line 1"}));
        plat::TextReader twice(text);
        EXPECT_EQ(twice.lineInput(), "line 1");
        EXPECT_TRUE(twice.eof());
        writeBytes(text, marks);
        EXPECT_EQ(plat::readLines(text), (std::vector<std::string>{}));
        EXPECT_TRUE(plat::TextReader(text).eof());
    }

    // Only a leading mark is one; the same bytes inside a line are text.
    writeBytes(text, "a" + kBom + "\r\n");
    EXPECT_EQ(plat::readLines(text), (std::vector<std::string>{"a" + kBom}));
}

TEST(ReadOnlyTarget, EveryWriterRefusesItAndLeavesItWhole)
{
    testsupport::ScratchDir dir;
    const std::string path = (dir / "ro.ini").string();
    const std::string before = "[Set]\r\nKey=old\r\n";
    auto reset = [&] {
        if (fs::exists(path))
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        writeBytes(path, before);
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    reset();
    EXPECT_FALSE(plat::iniWrite(path, "Set", "Key", "new"));
    EXPECT_EQ(readBytes(path), before);

    struct Case {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"writeLines", [&] { plat::writeLines(path, {"x"}); }},
        {"writeFileAtomic", [&] { plat::writeFileAtomic(path, "x"); }},
        {"TextWriter", [&] { plat::TextWriter(path).line("x"); }},
        {"TextWriter append", [&] { plat::TextWriter(path, plat::TextWriter::Append).line("x"); }},
        {"copyFile", [&] {
             writeBytes(dir / "src.txt", "x");
             plat::copyFile((dir / "src.txt").string(), path);
         }},
    };
    for (auto& c : cases) {
        reset();
        EXPECT_EQ(errorOf(c.write), plat::ErrPermissionDenied) << c.what;
        EXPECT_EQ(readBytes(path), before) << c.what;
    }
}

// Runs `f` in a child process without root's rights (when the tests run as
// root); its exit status is the child's answer.
int asPlainUser(const std::function<int()>& f)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST(FolderLock, AnUpdateThatCanNotLockFailsAndSaysSo)
{
    testsupport::ScratchDir dir;
    const fs::path folder = dir / "shared";
    fs::create_directories(folder);
    const std::string ini = (folder / "kd.ini").string();
    writeBytes(ini, "[Set]\r\nKey=old\r\n");
    fs::permissions(ini, fs::perms::all);
    // Files can be made and read in the folder, but the folder can not be opened.
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
    fs::permissions(dir.path(), fs::perms::all);
    const int answer = asPlainUser([&] {
        if (plat::iniWrite(ini, "Set", "Key", "new"))
            return 1;
        return errorOf([&] { plat::FolderLock lock(ini); }) == plat::ErrPermissionDenied ? 0 : 2;
    });
    EXPECT_EQ(answer, 0);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readBytes(ini), "[Set]\r\nKey=old\r\n");
}

std::vector<std::string> hiddenFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string()[0] == '.')
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LeftoverTemporaryFiles, TheNextWriteRemovesThoseOfDeadWriters)
{
    testsupport::ScratchDir dir;
    const std::string ini = (dir / "kd.ini").string();
    // A writer killed between creating its temporary file and the rename.
    pid_t pid = ::fork();
    if (pid == 0) {
        plat::TextWriter out(ini);
        out.line("never finished");
        std::fflush(nullptr);
        ::_exit(0);   // no close, no rename
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    auto left = hiddenFiles(dir.path());
    ASSERT_EQ(left.size(), 1u);
    fs::last_write_time(dir / left[0], fs::file_time_type::clock::now() - std::chrono::minutes(1));
    // A hidden file of another name is not ours; one of ours that is still
    // fresh may be a writer between making and locking it.
    writeBytes(dir / ".kalmor-other.ini.abcdef", "x");
    fs::last_write_time(dir / ".kalmor-other.ini.abcdef",
                        fs::file_time_type::clock::now() - std::chrono::minutes(1));
    writeBytes(dir / ".kalmor-Fresh1", "x");
    fs::last_write_time(dir / ".kalmor-Fresh1", fs::file_time_type::clock::now() + std::chrono::hours(1));
    const std::vector<std::string> staying = {".kalmor-Fresh1", ".kalmor-other.ini.abcdef"};

    // A running writer's temporary file stays while the leftover goes.
    plat::TextWriter running((dir / "kd.ini").string());
    running.line("still writing");
    ASSERT_TRUE(plat::iniWrite(ini, "Set", "Key", "value"));
    EXPECT_EQ(hiddenFiles(dir.path()).size(), 3u);   // the running writer's and the two staying
    running.close();
    EXPECT_EQ(hiddenFiles(dir.path()), staying);

    // The same for the line writers, whatever file the leftover was for.
    writeBytes(dir / ".kalmor-Zz9xQ1", "x");
    fs::last_write_time(dir / ".kalmor-Zz9xQ1", fs::file_time_type::clock::now() - std::chrono::minutes(1));
    plat::writeLines((dir / "other.txt").string(), {"a"});
    EXPECT_EQ(hiddenFiles(dir.path()), staying);
}

TEST(LongNames, EveryNameTheFileSystemAllowsCanBeWritten)
{
    testsupport::ScratchDir dir;
    const std::string src = (dir / "SRC.TXT").string();
    writeBytes(src, "copied\r\n");
    for (size_t length : {size_t(241), size_t(248), size_t(255)}) {
        const std::string name = std::string(length - 4, 'N') + ".TXT";
        const std::string path = (dir / name).string();
        struct Case {
            const char* what;
            std::function<void()> write;
            std::string bytes;
        } cases[] = {
            {"writeFileAtomic", [&] { plat::writeFileAtomic(path, "a"); }, "a"},
            {"writeLines", [&] { plat::writeLines(path, {"b"}); }, "b\r\n"},
            {"TextWriter", [&] { plat::TextWriter(path).line("c"); }, "c\r\n"},
            {"copyFile", [&] { plat::copyFile(src, path); }, "copied\r\n"},
            {"iniWrite", [&] {
                 if (!plat::iniWrite(path, "Set", "Key", "d"))
                     plat::raise(plat::ErrInvalidCall);
             }, "[Set]\r\nKey=d\r\n"},
            {"replaceFileSet", [&] { plat::replaceFileSet(dir.path().string(), {{name, "e"}}); }, "e"},
            {"copyFileSet", [&] { plat::copyFileSet(dir.path().string(), {{"SRC.TXT", name}}); }, "copied\r\n"},
        };
        for (auto& c : cases) {
            SCOPED_TRACE(std::to_string(length) + " " + c.what);
            fs::remove(path);
            EXPECT_EQ(errorOf(c.write), 0);
            EXPECT_EQ(fs::exists(path) ? readBytes(path) : "missing", c.bytes);
            EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
        }
    }
}

// Runs `read` in a child and returns the error number it raised (0 when it
// read something). While the child runs, every moment a reader has `fifo`
// open a writer puts one byte in and leaves, so a reader that takes a pipe
// gets a short file instead of waiting for ever.
int readInChild(const std::function<void()>& read, const std::string& fifo = {})
{
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(errorOf(read));
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        const int w = fifo.empty() ? -1 : ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) {
            (void)!::write(w, "x", 1);
            ::close(w);
        }
        ::usleep(1000);
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST(NotAPlainFile, PipesDevicesAndOversizedFilesAreRefusedByEveryReader)
{
    testsupport::ScratchDir dir;
    const std::string fifo = (dir / "NET.DBS").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "NULL.SIM");
    fs::create_symlink("/dev/zero", dir / "ZERO.INI");
    // A sparse file one byte over the limit takes no room on the disk.
    const std::string huge = (dir / "HUGE.INP").string();
    writeBytes(huge, "");
    fs::resize_file(huge, std::uintmax_t(1) << 30 | 1);

    const std::string target = (dir / "COPY.TXT").string();
    struct Reader {
        const char* name;
        std::function<void(const std::string&)> read;
    } readers[] = {
        {"readFile", [](const std::string& p) { (void)plat::readFile(p); }},
        {"readLines", [](const std::string& p) { (void)plat::readLines(p); }},
        {"TextReader", [](const std::string& p) { plat::TextReader in(p); }},
        {"copyFile", [&](const std::string& p) { plat::copyFile(p, target); }},
    };
    for (const std::string& file : {fifo, (dir / "NULL.SIM").string(), (dir / "ZERO.INI").string(), huge})
        for (const Reader& r : readers)
            EXPECT_EQ(readInChild([&] { r.read(file); }, fifo), plat::ErrPathFileAccess) << r.name << " " << file;
    EXPECT_FALSE(fs::exists(target));

    // The message names the file and says what it is, as the run driver's does.
    auto message = [](const std::string& p) {
        try {
            (void)plat::readFile(p);
        } catch (const plat::RtError& e) {
            return e.description();
        }
        return std::string("read");
    };
    EXPECT_EQ(message((dir / "NULL.SIM").string()),
              "file " + (dir / "NULL.SIM").string() + ": a pipe or a device, not a file to read");
    EXPECT_EQ(message(huge),
              "file " + huge + ": larger than any file of the suite (more than 1024 MB), not a file to read");

    // An INI file in the place of one reads as empty and is not written;
    // a drive table in the place of one leaves the default drives.
    EXPECT_EQ(readInChild([&] {
                  if (!plat::iniRead(fifo, "Set", "Key").empty() || plat::iniWrite(fifo, "Set", "Key", "v"))
                      plat::raise(plat::ErrInvalidCall);
              }, fifo),
              0);
    testsupport::Sandbox box;
    fs::remove(box.windows() / "drives.ini");
    ASSERT_EQ(::mkfifo((box.windows() / "drives.ini").c_str(), 0644), 0);
    EXPECT_EQ(readInChild([] {
                  plat::reloadDrives();
                  if (plat::toNative("Z:\\tmp") != "/tmp")
                      plat::raise(plat::ErrInvalidCall);
              }, (box.windows() / "drives.ini").string()),
              0);

    // INI files are read whole at every call: one beyond any the suite keeps
    // is refused at once, reads as empty and is not written; one at the
    // limit reads as usual. Sparse files take no room on the disk.
    const std::string bigIni = (dir / "BIG.INI").string(), fullIni = (dir / "FULL.INI").string();
    for (const std::string& f : {bigIni, fullIni})
        writeBytes(f, "[Set]\r\nKey=v\r\n");
    fs::resize_file(bigIni, std::uintmax_t(plat::kLargestIniFile) + 1);
    fs::resize_file(fullIni, std::uintmax_t(plat::kLargestIniFile));
    EXPECT_EQ(plat::kLargestIniFile, std::int64_t(4) * 1024 * 1024);
    EXPECT_EQ(plat::iniRead(bigIni, "Set", "Key"), "");
    EXPECT_EQ(plat::iniSectionNames(bigIni), std::vector<std::string>{});
    int iniError = 0;
    EXPECT_FALSE(plat::iniWriteAll(bigIni, {{"Set", "Key", "w"}}, &iniError));
    EXPECT_EQ(iniError, plat::ErrPathFileAccess);
    EXPECT_EQ(fs::file_size(bigIni), std::uintmax_t(plat::kLargestIniFile) + 1);
    EXPECT_EQ(plat::iniRead(fullIni, "Set", "Key"), "v");
    // What keeps an INI file from being read, said without reading it as empty.
    fs::create_directories(dir / "FOLDER.INI");
    const std::pair<std::string, std::string> problems[] = {
        {(dir / "MISSING.INI").string(), ""},
        {fullIni, ""},
        {(dir / "FOLDER.INI").string(), "a folder, not a file to read"},
        {fifo, "a pipe or a device, not a file to read"},
        {(dir / "ZERO.INI").string(), "a pipe or a device, not a file to read"},
        {bigIni, "larger than any INI file of the suite (more than 4 MB), not a file to read"},
    };
    for (const auto& p : problems)
        EXPECT_EQ(readInChild([&] {
                      if (plat::iniProblem(p.first) != p.second)
                          plat::raise(plat::ErrInvalidCall);
                  }, fifo),
                  0)
            << p.first;

    fs::remove(box.windows() / "drives.ini");
    writeBytes(box.windows() / "drives.ini", "[Drives]\r\nZ=" + dir.path().string() + "\r\n");
    fs::resize_file(box.windows() / "drives.ini", std::uintmax_t(plat::kLargestIniFile) + 1);
    plat::reloadDrives();
    EXPECT_EQ(plat::toNative("Z:\\tmp"), "/tmp");

    // A plain file is read as before, a link to one too.
    writeBytes(dir / "PLAIN.TXT", "a\r\nb\r\n");
    fs::create_symlink(dir / "PLAIN.TXT", dir / "LINK.TXT");
    EXPECT_EQ(plat::readFile((dir / "LINK.TXT").string()), "a\r\nb\r\n");
}

// Runs `write` in a child and returns the error number it raised (0 when
// it wrote). While the child runs, every moment a writer has `fifo` open a
// reader drains it and leaves, so a writer that takes a pipe ends up
// writing into it (or killed by the broken pipe) instead of waiting for ever.
int writeInChild(const std::function<void()>& write, const std::string& fifo)
{
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(errorOf(write));
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (r >= 0) {
            char buf[256];
            while (::read(r, buf, sizeof buf) > 0) {
            }
            ::close(r);
        }
        ::usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST(NotAPlainFile, PipesAndDevicesAreRefusedByAppendersWithoutWaiting)
{
    testsupport::ScratchDir dir;
    const std::string fifo = (dir / "SRV001.IDX").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "ZERO.IDX");
    fs::create_symlink("/dev/null", dir / "NULL.LOG");
    const std::string zero = (dir / "ZERO.IDX").string(), null = (dir / "NULL.LOG").string();
    auto append = [](const std::string& p) { plat::TextWriter(p, plat::TextWriter::Append).line("entry"); };
    for (const std::string& file : {fifo, zero, null})
        EXPECT_EQ(writeInChild([&] { append(file); }, fifo), plat::ErrPathFileAccess) << file;

    // A pipe that has a reader is refused too: the line would vanish into it.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(errorOf([&] { append(fifo); }), plat::ErrPathFileAccess);
    char byte;
    EXPECT_EQ(::read(reader, &byte, 1), 0);
    ::close(reader);

    // The message names the file and says what it is.
    auto message = [&](const std::string& p) {
        try {
            append(p);
        } catch (const plat::RtError& e) {
            return e.description();
        }
        return std::string("written");
    };
    EXPECT_EQ(message(fifo), "file " + fifo + ": a pipe or a device, not a file to write to");
    EXPECT_EQ(message(zero), "file " + zero + ": a link, not a file to write to");

    // A plain file, missing or there, is appended to as before.
    const std::string plain = (dir / "PLAIN.IDX").string();
    append(plain);
    append(plain);
    EXPECT_EQ(readBytes(plain), "entry\r\nentry\r\n");
}

// A link in the place of a written file, as another user may plant one in a
// shared survey folder: the file it points to is never written. A writer of
// a whole file puts the new file in the link's place; an appender, whose
// lines belong to the file they follow, refuses and names the file.
TEST(LinkInPlaceOfTheTarget, IsReplacedByWritersAndRefusedByAppenders)
{
    testsupport::ScratchDir dir;
    const std::string victim = (dir / "victim.txt").string();
    const std::string target = (dir / "LTD.RES").string();
    const std::string before = "someone else's file\r\n";
    writeBytes(dir / "src.txt", "copied\r\n");
    struct Case {
        const char* what;
        std::function<void()> write;
        std::string written;   // empty: the write is refused
    } cases[] = {
        {"writeLines", [&] { plat::writeLines(target, {"x"}); }, "x\r\n"},
        {"writeFileAtomic", [&] { plat::writeFileAtomic(target, "whole"); }, "whole"},
        {"TextWriter", [&] { plat::TextWriter(target).line("line"); }, "line\r\n"},
        {"copyFile", [&] { plat::copyFile((dir / "src.txt").string(), target); }, "copied\r\n"},
        {"iniWrite", [&] { ASSERT_TRUE(plat::iniWrite(target, "Set", "Key", "v")); }, "[Set]\r\nKey=v\r\n"},
        {"TextWriter append", [&] { plat::TextWriter(target, plat::TextWriter::Append).line("entry"); }, ""},
    };
    for (const bool dangling : {false, true})
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dangling ? ", dangling link" : ", link to a file"));
            fs::remove(victim);
            if (!dangling) {
                writeBytes(victim, before);
                fs::permissions(victim, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                            ~fs::perms::others_exec);
            }
            fs::remove(target);
            fs::create_symlink(victim, target);
            if (c.written.empty()) {
                try {
                    c.write();
                    ADD_FAILURE() << "written through the link";
                } catch (const plat::RtError& e) {
                    EXPECT_EQ(e.number(), plat::ErrPathFileAccess);
                    EXPECT_EQ(e.description(), "file " + target + ": a link, not a file to write to");
                }
                EXPECT_TRUE(fs::is_symlink(target));
            } else {
                c.write();
                EXPECT_FALSE(fs::is_symlink(target));
                // An INI write changes the file as it read it (through the
                // link), the others write theirs whole.
                const std::string got = readBytes(target);
                EXPECT_TRUE(got == c.written ||
                            (c.what == std::string("iniWrite") && !dangling && got == before + c.written))
                    << got;
                // A new file of the writer's own, not one with the victim's rights.
                EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_write, fs::perms::none);
            }
            if (dangling)
                EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
            else
                EXPECT_EQ(readBytes(victim), before);
        }
}

// A writer that reads the file it writes back (an INI write, the copy of a
// backup) and meets a link in its place would copy the target's bytes into
// a file readable by others. A link another user could have planted (in a
// folder others may write to, or owned by someone else) is refused naming
// the file; the user's own link in a folder of the user's own is read
// through, and what is written is never readable by more than the file read.
TEST(LinkInPlaceOfARewrittenFile, IsRefusedUnlessTheUsersOwnInTheirOwnFolder)
{
    testsupport::ScratchDir dir;
    // A file only its owner may read, elsewhere.
    fs::create_directories(dir / "private");
    const std::string victim = (dir / "private" / "root-only.ini").string();
    const std::string secret = "[S]\r\nsecret=hidden\r\n";
    // Another owner or group takes root to make: as another user, those
    // rows are the user's own folder and link.
    const bool asRoot = ::geteuid() == 0;
    struct Folder {
        const char* what;
        mode_t mode;
        bool otherOwner;   // the link is another user's
        gid_t group;       // the folder's group (as root), 0 root's own
        bool refused;
    } folders[] = {
        {"a folder everybody may write to (sticky)", 01777, false, 0, true},
        {"a folder another group may write to", 02775, false, 65534, asRoot},
        {"the user's own folder, another user's link", 0755, true, 0, asRoot},
        {"the user's own folder and link", 0755, false, 0, false},
        // root's group is root's private group: nobody else is in it.
        {"the user's own folder, writable by the user's private group", 02775, false, 0, false},
    };
    struct Writer {
        const char* what;
        std::function<void(const std::string& folder)> write;   // throws RtError when refused
        const char* written;                                    // the file written
    } writers[] = {
        {"iniWrite",
         [](const std::string& folder) {
             int error = 0;
             if (!plat::iniWriteAll(folder + "/KD.INI", {{"S", "Key", "v"}}, &error))
                 throw plat::RtError(error);
         },
         "KD.INI"},
        {"copyFileSet",
         [](const std::string& folder) {
             plat::copyFileSet(folder, {{"KD.INI", "Backup KD.INI"}});
         },
         "Backup KD.INI"},
        // An editor saving the lines it loaded, a history gaining a line.
        {"rewriteLines",
         [](const std::string& folder) {
             std::vector<std::string> lines = plat::readLines(folder + "/KD.INI");
             lines.push_back("added=1");
             plat::rewriteLines(folder + "/KD.INI", lines);
         },
         "KD.INI"},
    };
    int n = 0;
    for (const auto& f : folders)
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(f.what) + ", " + w.what);
            writeBytes(victim, secret);
            ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
            const std::string folder = (dir / ("f" + std::to_string(++n))).string();
            fs::create_directories(folder);
            if (asRoot) {
                ASSERT_EQ(::chown(folder.c_str(), 0, f.group), 0);
            }
            ASSERT_EQ(::chmod(folder.c_str(), asRoot || f.mode == 01777 ? f.mode : 0755), 0);
            const std::string link = folder + "/KD.INI";
            fs::create_symlink(victim, link);
            if (f.otherOwner && asRoot) {
                ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
            }
            int error = 0;
            std::string said;
            try {
                w.write(folder);
            } catch (const plat::RtError& e) {
                error = e.number();
                said = e.description();
            }
            const std::string written = folder + "/" + w.written;
            if (f.refused) {
                EXPECT_EQ(error, plat::ErrPathFileAccess);
                if (w.what != std::string("iniWrite")) {
                    // Another user's link names him.
                    EXPECT_EQ(said, "file " + link +
                                        (f.otherOwner && asRoot ? ": another user's link (nobody's), not a file to "
                                                                  "write to"
                                                                : ": a link, not a file to write to"));
                }
                EXPECT_TRUE(fs::is_symlink(link));
                EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/Backup KD.INI")));
            } else {
                EXPECT_EQ(error, 0) << said;
                EXPECT_NE(readBytes(written).find("secret=hidden"), std::string::npos);
                // Never readable by more than the file read.
                struct stat st {};
                ASSERT_EQ(::lstat(written.c_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_mode & 0077, 0u) << std::oct << st.st_mode;
            }
            EXPECT_EQ(readBytes(victim), secret);
        }
}

// A journal of a file set and links under its staged names, planted in a
// shared folder (no change ever made them): settling the folder never
// renames a link into a file's place.
TEST(LinkInPlaceOfAStagedFile, IsNeverPutInPlaceBySettling)
{
    testsupport::ScratchDir dir;
    const std::string victim = (dir / "victim.txt").string();
    writeBytes(victim, "the user's own file\r\n");
    const std::string folder = (dir / "shared").string();
    fs::create_directories(folder);
    writeBytes(folder + "/3DIM.DAT", "database\r\n");
    writeBytes(folder + "/.kalmor-set-journal", "3DIM.DAT\nBackup 3DIM.LST\nend\n");
    fs::create_symlink(victim, folder + "/.kalmor-set-0");
    fs::create_symlink(victim, folder + "/.kalmor-set-new-Backup 3DIM.LST");
    EXPECT_TRUE(plat::settleFileSet(folder));
    EXPECT_FALSE(fs::is_symlink(folder + "/3DIM.DAT"));
    EXPECT_EQ(readBytes(folder + "/3DIM.DAT"), "database\r\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/Backup 3DIM.LST")));
    EXPECT_EQ(readBytes(victim), "the user's own file\r\n");
}

} // namespace
