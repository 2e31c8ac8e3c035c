#include "report/report.h"

const char* ReportKindName(ReportKind kind) {
    switch (kind) {
    case ReportKind::kValue: return "value";
    case ReportKind::kIgnored: return "ignored";
    case ReportKind::kWarning: return "warning";
    case ReportKind::kLogo: return "logo";
    case ReportKind::kEmpty: return "empty";
    }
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
