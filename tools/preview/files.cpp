/*
 * Reads and writes whole files through stdio, and makes, removes and lists directories. The calls
 * that take an error string put the path and the system's reason in it when they fail. Folder
 * entries go through ReadLogoFile rather than ReadWholeFile, which has no limit on size.
 */
#include "preview/files.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "codecs/png_decode.h"

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        *error = path + ": cannot read: " + strerror(errno);
        return false;
    }
    char chunk[65536];
    size_t got;
    bytes->clear();
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes->append(chunk, got);
    // fread returns 0 both at the end and on an error, so only ferror tells a complete file from a
    // cut one.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) *error = path + ": cannot read: " + strerror(errno);
    return !failed;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
    FILE* file = fopen(path.c_str(), "wb");
    bool ok = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can first show here.
    if (file && fclose(file) != 0) ok = false;
    if (!ok) *error = path + ": cannot write: " + strerror(errno);
    return ok;
}

bool MakeDirectories(const std::string& path) {
    // Starts at 1 so that a leading '/' is not made by itself: "/a/b" makes "/a", then "/a/b".
    // EEXIST passes even where the name is a plain file.
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/')
            if (mkdir(path.substr(0, at).c_str(), 0755) != 0 && errno != EEXIST) return false;
    return true;
}

void RemoveTree(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
            RemoveTree(path + "/" + entry->d_name);
        }
        closedir(dir);
        // rmdir takes only an empty directory, so the entries go first.
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

bool ReadFolderFiles(const std::string& path, std::vector<PackFile>* files, std::string* error) {
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        *error = path + ": cannot read: " + strerror(errno);
        return false;
    }
    files->clear();
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        PackFile file;
        file.name = name;
        bool missing = false;
        if (!ReadLogoFile((path + "/" + name).c_str(), &file.bytes, &file.refused, &missing) && missing) continue;
        files->push_back(file);
    }
    closedir(dir);
    // readdir gives no fixed order.
    std::sort(files->begin(), files->end(), [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
    return true;
}
