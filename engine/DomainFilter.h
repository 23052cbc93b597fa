#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/DomainPass.h"

namespace harvina {

class ExtractionHost;
class MarkupReader;
class RegexMatcher;
struct ExtractionState;

// Where the candidates of one page go: the job's host (its options), its
// state (duplicate set, counts, sinks) and the page they came from.
struct CandidateTarget {
    ExtractionHost& host;
    ExtractionState& state;
    std::string_view page; // the page's address
};

// The address pattern of the text pass.
[[nodiscard]] const std::string& AddressPattern();
// Runs of dots, and dots and hyphens at the start of a host.
[[nodiscard]] const std::string& CleanupPattern();

// The host part of an address: after the first "//" (or from the start) up
// to the next "/".
[[nodiscard]] std::string_view HostOfAddress(std::string_view address);

// The candidates of the two passes of a page. The caller holds the job lock.
// `cleanup` holds CleanupPattern().
void AcceptTextMatch(const CandidateTarget& target, RegexMatcher& cleanup, std::string_view match);
void AcceptLinkElement(const CandidateTarget& target, const MarkupReader& reader, std::string_view element);

// The same two steps split in what depends only on the page, which any
// thread may compute without the lock, and what reads the options and the
// job's state, which needs it.
[[nodiscard]] std::string DomainOfTextMatch(RegexMatcher& cleanup, std::string_view match);

struct LinkCandidate {
    bool wrapsImage = false; // the element holds "<img"
    bool hasHost = false;    // its href holds "//"
    std::string domain;      // the href's host, case kept
};
[[nodiscard]] LinkCandidate ReadLinkElement(const MarkupReader& reader, std::string_view element);
void AcceptLinkCandidate(const CandidateTarget& target, const LinkCandidate& link);

// Duplicate test, suffix restriction, count, and the domain to every sink.
void RecordDomain(const CandidateTarget& target, const std::string& domain, DomainPass pass);

// The same for the candidates of one page at once, in their order, so that a
// shared duplicate test is asked once a page. False when it could not be
// asked: nothing of the page was counted or stored.
struct Candidate {
    std::string domain;
    DomainPass pass = DomainPass::Text;
};
// The domains are moved out of `candidates`.
bool RecordCandidates(const CandidateTarget& target, std::vector<Candidate>& candidates);

} // namespace harvina
