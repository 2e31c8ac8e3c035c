// Whole-file reads and writes with messages that name the file, and directory trees.
#pragma once

#include <string>

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);
// Creates the directory and its parents as needed; false with errno set on failure.
bool MakeDirectories(const std::string& path);
void RemoveTree(const std::string& path);
