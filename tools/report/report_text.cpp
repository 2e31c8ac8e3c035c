/*
 * Turns report lines into the text a person reads, keeping no state between calls. ReportDocument
 * joins the steps: the summary counts the problems, then a reordered copy of the lines is printed
 * one by one. ReportSummary and ProblemsFirst each name the kinds that count as problems, so a new
 * one has to be added to both.
 */
#include "report/report.h"

#include <algorithm>

const char* ReportKindName(ReportKind kind) {
    switch (kind) {
    case ReportKind::kValue: return "value";
    case ReportKind::kIgnored: return "ignored";
    case ReportKind::kWarning: return "warning";
    case ReportKind::kLogo: return "logo";
    case ReportKind::kEmpty: return "empty";
    }
    // Reached only by a value outside the enum.
    return "?";
}

std::string CountWords(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string ReportText(const std::vector<ReportLine>& lines) {
    std::string text;
    for (const ReportLine& line : lines) {
        if (!line.file.empty()) text += line.file + (line.line > 0 ? ":" + std::to_string(line.line) : "") + ": ";
        text += std::string(ReportKindName(line.kind)) + ": " + line.message + "\n";
    }
    return text;
}

std::string ReportSummary(const std::vector<ReportLine>& lines) {
    long long warnings = 0, unknownKeys = 0, empty = 0;
    for (const ReportLine& line : lines) {
        if (line.kind == ReportKind::kWarning) (line.unknownKey ? unknownKeys : warnings)++;
        empty += line.kind == ReportKind::kEmpty;
    }
    // Once one count is above 0 all three are shown, zeros included.
    if (warnings + unknownKeys + empty == 0) return "No problems found";
    return CountWords(warnings, "warning", "warnings") + ", " + CountWords(unknownKeys, "unknown key", "unknown keys") + ", " +
           CountWords(empty, "empty logo slot", "empty logo slots");
}

std::vector<ReportLine> ProblemsFirst(const std::vector<ReportLine>& lines) {
    std::vector<ReportLine> ordered = lines;
    // A plain std::partition could shuffle the lines within each part.
    std::stable_partition(ordered.begin(), ordered.end(), [](const ReportLine& line) {
        return line.kind == ReportKind::kWarning || line.kind == ReportKind::kEmpty;
    });
    return ordered;
}

std::string ReportDocument(const std::vector<ReportLine>& lines) {
    return ReportSummary(lines) + "\n" + ReportText(ProblemsFirst(lines));
}
