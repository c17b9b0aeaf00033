#include "data/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvb::data {

namespace {

std::string trimBlanks(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Whether a refused lock names another holder. Only a lock someone else
// holds (EWOULDBLOCK) does; a file system without locks (ENOLCK) or one that
// grants a lock only on a file open for writing (EBADF, as NFS does for an
// exclusive one) tells nothing about other holders.
bool HeldElsewhere(int lockResult)
{
    return lockResult != 0 && errno == EWOULDBLOCK;
}

// Whether another holder keeps a record lock on some part of the file, as
// programs that lock with fcntl take one. Asked through an open-file-
// description lock, which meets every other holder's record lock and leaves
// this program's own locks alone; a file system that cannot answer tells
// nothing.
bool RecordLocked(int fd)
{
    struct flock range{};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

bool IsRegular(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool IsFileInUse(const std::string& path)
{
    if (!FileExists(path))
        return false;
    if (FolderExists(path))
        return true;
    // Only a plain file is held by locks. A device, a pipe or a socket is
    // left to the opening itself, and is not opened here: a pipe's open
    // would wait for its other end.
    if (!IsRegularFile(path))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // A shared lock can be asked for on a read-only descriptor everywhere,
    // and still meets a writer's exclusive one.
    const bool held =
        IsRegular(fd) && (HeldElsewhere(::flock(fd, LOCK_SH | LOCK_NB)) || RecordLocked(fd));
    ::close(fd);
    return held;
}

WrittenFile::Opened WrittenFile::open(const std::string& path)
{
    close();
    error_ = 0;
    // Opened without waiting, and written so (a pipe nobody reads fails at
    // once, one whose reader stops fails a write), and without emptying: a
    // file someone else holds keeps every byte. Emptied only once its lock
    // is ours, so that no other writer comes in between.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = errno ? errno : EIO;
        return Opened::Failed;
    }
    // A device, a pipe or a socket is written as it is: never locked (its
    // locks are shared with every other user of the device) nor emptied.
    if (IsRegular(fd)) {
        if (HeldElsewhere(::flock(fd, LOCK_EX | LOCK_NB)) || RecordLocked(fd)) {
            ::close(fd);
            return Opened::InUse;
        }
        if (::ftruncate(fd, 0) != 0) {
            error_ = errno ? errno : EIO;
            ::close(fd);
            return Opened::Failed;
        }
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error_ = errno ? errno : EIO;
        ::close(fd);
        return Opened::Failed;
    }
    return Opened::Yes;
}

bool WrittenFile::write(const std::string& bytes)
{
    if (!file_) {
        error_ = EBADF;
        return false;
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error_ = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool WrittenFile::flush()
{
    if (!file_) {
        error_ = EBADF;
        return false;
    }
    errno = 0;
    if (std::fflush(file_) != 0) {
        error_ = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool WrittenFile::close()
{
    if (!file_)
        return true;
    errno = 0;
    const bool closed = std::fclose(file_) == 0;  // the lock goes with the descriptor
    file_ = nullptr;
    if (!closed)
        error_ = errno ? errno : EIO;
    return closed;
}

std::string DocumentsFolderOf(const std::string& home)
{
    if (home.empty() || !FolderExists(home))
        return {};
    std::string docs = AppendToPath(home, "Documents");
    return FolderExists(docs) ? docs : home;
}

std::string GetMyDocumentsFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return DocumentsFolderOf(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return DocumentsFolderOf(pw->pw_dir);
    return {};
}

std::string AppendToPath(std::string folder, std::string name)
{
    folder = trimBlanks(folder);
    name = trimBlanks(name);
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return name.rfind('/', 0) == 0 ? folder + name : folder + "/" + name;
}

std::string GetFolderOfPath(const std::string& path)
{
    std::string p = TrimAtNul(path);
    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return p.substr(0, slash);
}

std::string TrimAtNul(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

std::string FileNumberText(int number)
{
    return number >= 0 && number < 10 ? "0" + std::to_string(number) : std::to_string(number);
}

}  // namespace kvb::data
