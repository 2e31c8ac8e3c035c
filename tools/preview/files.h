// Whole-file reads and writes with messages that name the file, and directory trees.
#pragma once

#include <string>
#include <vector>

#include "report/report.h"

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);
// Creates the directory and its parents as needed; false with errno set on failure.
bool MakeDirectories(const std::string& path);
void RemoveTree(const std::string& path);
// Reads every regular file of a directory (not its subdirectories), sorted by name. A file that
// cannot be read is left out, with a message naming it in unreadable; only a directory that
// cannot be read fails.
bool ReadFolderFiles(const std::string& path, std::vector<PackFile>* files, std::vector<std::string>* unreadable,
                     std::string* error);
