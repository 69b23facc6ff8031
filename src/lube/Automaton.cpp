#include "lube/Automaton.h"

#include <algorithm>
#include <stdexcept>

namespace lube
{

using RulePtr = Automaton::RulePtr;

//==================================================================================================
void Automaton::PrintOutput::write (const juce::String& newText)
{
    const auto indentation = juce::String::repeatedString ("  ", juce::jmax (0, level));

    for (auto p = newText.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        text << juce::String::charToString (c);
        if (c == '\n')
            text << indentation;
    }
}

namespace
{
juce::String symbolText (Automaton::CodePoint symbol)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> (symbol));
}

void pointOpenEndsTo (std::vector<Automaton::State**>& ends, Automaton::State* target)
{
    for (auto* link : ends)
        *link = target;
    ends.clear();
}

Automaton::Fragment popFragment (Automaton::FragmentStack& stack)
{
    auto fragment = std::move (stack.back());
    stack.pop_back();
    return fragment;
}

RulePtr requireOperand (RulePtr rule)
{
    if (rule == nullptr)
        throw std::invalid_argument ("an automaton rule needs an operand");
    return rule;
}
} // namespace

//==================================================================================================
Automaton::Rule* Automaton::EmptyRule::clone() const
{
    return new EmptyRule (*this);
}

void Automaton::EmptyRule::compile (const Automaton& automaton, FragmentStack& stack) const
{
    auto* state = automaton.createState<EmptyState>();
    stack.push_back ({state, {&state->next}});
}

void Automaton::EmptyRule::print (PrintOutput& output) const
{
    output.write ("EmptyRule");
}

//==================================================================================================
Automaton::Rule* Automaton::SymbolMatchingRule::clone() const
{
    return new SymbolMatchingRule (*this);
}

void Automaton::SymbolMatchingRule::compile (const Automaton& automaton, FragmentStack& stack) const
{
    auto* state = automaton.createState<SymbolMatchingState> (symbol);
    stack.push_back ({state, {&state->next}});
}

void Automaton::SymbolMatchingRule::print (PrintOutput& output) const
{
    output.write ("SymbolMatchingRule(" + symbolText (symbol) + ")");
}

//==================================================================================================
Automaton::AnyExceptRule::AnyExceptRule (CodePoint a, CodePoint b) noexcept
    : excluded1 (std::min (a, b)), excluded2 (std::max (a, b))
{
}

Automaton::Rule* Automaton::AnyExceptRule::clone() const
{
    return new AnyExceptRule (*this);
}

void Automaton::AnyExceptRule::compile (const Automaton& automaton, FragmentStack& stack) const
{
    auto* state = automaton.createState<AnyExceptState> (excluded1, excluded2);
    stack.push_back ({state, {&state->next}});
}

void Automaton::AnyExceptRule::print (PrintOutput& output) const
{
    output.write ("AnyExceptRule(" + symbolText (excluded1) + "," + symbolText (excluded2) + ")");
}

//==================================================================================================
Automaton::UnaryRule::UnaryRule (const char* ruleName, RulePtr operandRule)
    : name (ruleName), operand (requireOperand (std::move (operandRule)))
{
}

Automaton::UnaryRule::UnaryRule (const UnaryRule& other)
    : Rule (other), name (other.name), operand (RulePtr (other.operand->clone()))
{
}

void Automaton::UnaryRule::print (PrintOutput& output) const
{
    output.write (juce::String (name) + "(");
    output.indent();
    operand->print (output);
    output.outdent();
    output.write (")");
}

Automaton::RepetitionRule::RepetitionRule (RulePtr operandRule) : UnaryRule ("RepetitionRule", std::move (operandRule))
{
    if (operand->reachesEndThroughForks())
        throw std::invalid_argument ("a repetition of a rule that can match nothing through alternatives and "
                                     "repetitions alone is ambiguous; repeat its non-empty part instead");
}

Automaton::Rule* Automaton::RepetitionRule::clone() const
{
    return new RepetitionRule (*this);
}

void Automaton::RepetitionRule::compile (const Automaton& automaton, FragmentStack& stack) const
{
    operand->compile (automaton, stack);
    auto& fragment = stack.back();

    auto* fork = automaton.createState<ForkingState> (fragment.start, nullptr);
    pointOpenEndsTo (fragment.openEnds, fork);
    fragment.start = fork;
    fork->collectOpenEnds (fragment.openEnds);
}

//==================================================================================================
Automaton::BinaryRule::BinaryRule (const char* ruleName, RulePtr leftRule, RulePtr rightRule)
    : name (ruleName), left (requireOperand (std::move (leftRule))), right (requireOperand (std::move (rightRule)))
{
}

Automaton::BinaryRule::BinaryRule (const BinaryRule& other)
    : Rule (other), name (other.name), left (RulePtr (other.left->clone())), right (RulePtr (other.right->clone()))
{
}

void Automaton::BinaryRule::print (PrintOutput& output) const
{
    output.write (juce::String (name) + "(");
    output.indent();
    left->print (output);
    output.write (",");
    right->print (output);
    output.outdent();
    output.write (")");
}

Automaton::AlternationRule::AlternationRule (RulePtr leftRule, RulePtr rightRule)
    : BinaryRule ("AlternationRule", std::move (leftRule), std::move (rightRule))
{
}

Automaton::Rule* Automaton::AlternationRule::clone() const
{
    return new AlternationRule (*this);
}

void Automaton::AlternationRule::compile (const Automaton& automaton, FragmentStack& stack) const
{
    left->compile (automaton, stack);
    right->compile (automaton, stack);
    auto rightFragment = popFragment (stack);
    auto& leftFragment = stack.back();

    leftFragment.start = automaton.createState<ForkingState> (leftFragment.start, rightFragment.start);
    leftFragment.openEnds.insert (leftFragment.openEnds.end(), rightFragment.openEnds.begin(),
                                  rightFragment.openEnds.end());
}

bool Automaton::AlternationRule::reachesEndThroughForks() const
{
    return left->reachesEndThroughForks() || right->reachesEndThroughForks();
}

Automaton::ConcatenationRule::ConcatenationRule (RulePtr leftRule, RulePtr rightRule)
    : BinaryRule ("ConcatenationRule", std::move (leftRule), std::move (rightRule))
{
}

Automaton::Rule* Automaton::ConcatenationRule::clone() const
{
    return new ConcatenationRule (*this);
}

void Automaton::ConcatenationRule::compile (const Automaton& automaton, FragmentStack& stack) const
{
    left->compile (automaton, stack);
    right->compile (automaton, stack);
    auto rightFragment = popFragment (stack);
    auto& leftFragment = stack.back();

    pointOpenEndsTo (leftFragment.openEnds, rightFragment.start);
    leftFragment.openEnds = std::move (rightFragment.openEnds);
}

bool Automaton::ConcatenationRule::reachesEndThroughForks() const
{
    return left->reachesEndThroughForks() && right->reachesEndThroughForks();
}

//==================================================================================================
Automaton::TokenRule::TokenRule (const TokenRule& other)
    : Rule (other), kind (other.kind), rule (other.rule != nullptr ? other.rule->clone() : nullptr)
{
}

Automaton::TokenRule& Automaton::TokenRule::operator= (const TokenRule& other)
{
    if (this != &other)
    {
        auto copy = RulePtr (other.rule != nullptr ? other.rule->clone() : nullptr);
        kind = other.kind;
        rule = std::move (copy);
    }
    return *this;
}

Automaton::Rule* Automaton::TokenRule::clone() const
{
    return new TokenRule (*this);
}

void Automaton::TokenRule::compile (const Automaton& automaton, FragmentStack& stack) const
{
    if (rule == nullptr)
        throw std::logic_error ("a token rule was compiled before its operand was set");

    rule->compile (automaton, stack);
    pointOpenEndsTo (stack.back().openEnds, automaton.createState<TokenState> (kind));
}

void Automaton::TokenRule::print (PrintOutput& output) const
{
    if (rule == nullptr)
        return;

    output.write ("TokenRule(" + juce::String (kind) + ",");
    output.indent();
    rule->print (output);
    output.outdent();
    output.write (")");
}

//==================================================================================================
RulePtr Automaton::makeSequence (const juce::String& text)
{
    if (text.isEmpty())
        throw std::invalid_argument ("a sequence rule needs at least one character");

    auto p = text.getCharPointer();
    auto first = std::make_unique<SymbolMatchingRule> (static_cast<CodePoint> (p.getAndAdvance()));
    if (p.isEmpty())
        return first;

    return std::make_unique<ConcatenationRule> (std::move (first), makeSequence (juce::String (p)));
}

RulePtr Automaton::makeOneOf (const juce::String& text)
{
    if (text.isEmpty())
        throw std::invalid_argument ("a one-of rule needs at least one character");

    auto p = text.getCharPointer();
    auto first = std::make_unique<SymbolMatchingRule> (static_cast<CodePoint> (p.getAndAdvance()));
    if (p.isEmpty())
        return first;

    return std::make_unique<AlternationRule> (std::move (first), makeOneOf (juce::String (p)));
}

RulePtr Automaton::makeRange (CodePoint low, CodePoint high)
{
    if (high < low)
        throw std::invalid_argument ("a range rule needs low <= high");

    RulePtr rule = std::make_unique<SymbolMatchingRule> (high);
    for (auto symbol = high; symbol > low; --symbol)
        rule = std::make_unique<AlternationRule> (std::make_unique<SymbolMatchingRule> (symbol - 1), std::move (rule));

    return rule;
}

RulePtr Automaton::makeAnyExcept (CodePoint a, CodePoint b)
{
    return std::make_unique<AnyExceptRule> (a, b);
}

RulePtr Automaton::makeOptional (RulePtr rule)
{
    return std::make_unique<AlternationRule> (std::move (rule), std::make_unique<EmptyRule>());
}

RulePtr Automaton::makeLetter()
{
    return std::make_unique<AlternationRule> (makeRange ('a', 'z'), makeRange ('A', 'Z'));
}

RulePtr Automaton::makeLetterOrDigit()
{
    return std::make_unique<AlternationRule> (makeLetter(), makeRange ('0', '9'));
}

RulePtr Automaton::makeQuoted (CodePoint quote, CodePoint escape)
{
    auto escaped = [&] (CodePoint c)
    {
        return std::make_unique<ConcatenationRule> (std::make_unique<SymbolMatchingRule> (escape),
                                                    std::make_unique<SymbolMatchingRule> (c));
    };

    auto content = std::make_unique<AlternationRule> (
        makeAnyExcept (quote, escape), std::make_unique<AlternationRule> (escaped (quote), escaped (escape)));

    return std::make_unique<ConcatenationRule> (
        std::make_unique<SymbolMatchingRule> (quote),
        std::make_unique<ConcatenationRule> (std::make_unique<RepetitionRule> (std::move (content)),
                                             std::make_unique<SymbolMatchingRule> (quote)));
}

//==================================================================================================
void Automaton::State::addClosure (Walk& walk) const
{
    walk.append (this);
}

void Automaton::EmptyState::collectOpenEnds (std::vector<State**>& ends)
{
    if (next == nullptr)
        ends.push_back (&next);
}

void Automaton::EmptyState::addClosure (Walk& walk) const
{
    walk.follow (next);
}

void Automaton::SymbolMatchingState::collectOpenEnds (std::vector<State**>& ends)
{
    if (next == nullptr)
        ends.push_back (&next);
}

void Automaton::SymbolMatchingState::advance (Walk& walk) const
{
    walk.follow (next);
}

void Automaton::AnyExceptState::collectOpenEnds (std::vector<State**>& ends)
{
    if (next == nullptr)
        ends.push_back (&next);
}

void Automaton::AnyExceptState::advance (Walk& walk) const
{
    walk.follow (next);
}

void Automaton::ForkingState::collectOpenEnds (std::vector<State**>& ends)
{
    for (auto** branch : {&first, &second})
    {
        if (*branch == nullptr)
            ends.push_back (branch);
        else
            (*branch)->collectOpenEnds (ends);
    }
}

void Automaton::ForkingState::addClosure (Walk& walk) const
{
    walk.follow (first);
    walk.follow (second);
}

//==================================================================================================
Automaton::Automaton (std::int32_t end, std::int32_t error) : endKind (end), errorKind (error)
{
    states.reserve (2048);
}

Automaton::~Automaton() = default;

void Automaton::addToken (std::int32_t kind, RulePtr rule)
{
    auto token = TokenRule (kind, requireOperand (std::move (rule)));
    const std::scoped_lock lock (compileLock);
    rules.push_back (std::move (token));
    compiled.store (false, std::memory_order_release);
}

void Automaton::addLowPriorityToken (std::int32_t kind, RulePtr rule)
{
    auto token = TokenRule (kind, requireOperand (std::move (rule)));
    const std::scoped_lock lock (compileLock);
    lowPriorityRules.push_back (std::move (token));
    compiled.store (false, std::memory_order_release);
}

void Automaton::addSkip (RulePtr rule)
{
    addToken (skipKind, std::move (rule));
}

void Automaton::setStateSetLimit (size_t maximumSets)
{
    const std::scoped_lock lock (stateSetLock);
    stateSetLimit = maximumSets;
}

//==================================================================================================
struct Automaton::StateSet
{
    StateSet() = default;

    StateSet (std::vector<const State*> ordered, size_t numClasses) : states (std::move (ordered))
    {
        successors = std::make_unique<std::atomic<const StateSet*>[]> (numClasses);
        findAccepted();
    }

    void findAccepted()
    {
        accepts = false;
        for (const auto* state : states)
            if ((accepts = state->accept (kind)))
                break;
    }

    // The live list, in the order that decides priority.
    std::vector<const State*> states;
    // The first state that accepts decides the kind.
    bool accepts = false;
    std::int32_t kind = 0;
    // Null for a set that a run builds for itself once the limit is reached.
    std::unique_ptr<std::atomic<const StateSet*>[]> successors;
};

// The run state of one thread. Marks are stamped with a step number that only grows, so a new
// run needs no clearing; the buffers keep their capacity between tokens.
struct Automaton::RunScratch
{
    std::vector<std::uint32_t> marks;
    std::uint32_t lastStep = 0;
    std::vector<const State*> stepList;
    // Live sets that are not remembered: the current one and the one being built.
    StateSet unremembered[2];
    bool inUse = false;

    std::uint32_t newStep()
    {
        if (++lastStep == 0)
        {
            std::fill (marks.begin(), marks.end(), 0u);
            lastStep = 1;
        }
        return lastStep;
    }
};

//==================================================================================================
void Automaton::ensureCompiled() const
{
    if (compiled.load (std::memory_order_acquire))
        return;

    const std::scoped_lock lock (compileLock);
    if (!compiled.load (std::memory_order_relaxed))
    {
        compile();
        compiled.store (true, std::memory_order_release);
    }
}

void Automaton::compile() const
{
    stateSets.clear();
    startSet = nullptr;
    wideSymbols.clear();
    states.clear();
    start = nullptr;

    FragmentStack stack;
    for (const auto* list : {&rules, &lowPriorityRules})
        for (const auto& rule : *list)
            rule.compile (*this, stack);

    // Right-leaning chain of forks: the first branches are the rules in declaration order,
    // which is the order in which the live lists keep them and so the order of priority.
    while (stack.size() >= 2)
    {
        auto top = popFragment (stack);
        auto& below = stack.back();
        below.start = createState<ForkingState> (below.start, top.start);
    }

    if (stack.empty())
        return;

    start = stack.front().start;

    for (const auto& state : states)
    {
        if (const auto* symbol = dynamic_cast<const SymbolMatchingState*> (state.get()))
            wideSymbols.push_back (symbol->symbol);
        else if (const auto* anyExcept = dynamic_cast<const AnyExceptState*> (state.get()))
            wideSymbols.insert (wideSymbols.end(), {anyExcept->excluded1, anyExcept->excluded2});
    }
    std::erase_if (wideSymbols, [] (CodePoint c) { return c < 128; });
    std::sort (wideSymbols.begin(), wideSymbols.end());
    wideSymbols.erase (std::unique (wideSymbols.begin(), wideSymbols.end()), wideSymbols.end());

    std::vector<std::uint32_t> marks (states.size(), 0);
    std::vector<const State*> closure;
    Walk walk (marks.data(), 1, closure);
    walk.follow (start);

    auto set = std::make_unique<StateSet> (closure, 129 + wideSymbols.size());
    startSet = set.get();
    stateSets.emplace (std::move (closure), std::move (set));
}

size_t Automaton::characterClassOf (CodePoint c) const noexcept
{
    if (c < 128)
        return c;

    const auto found = std::lower_bound (wideSymbols.begin(), wideSymbols.end(), c);
    if (found != wideSymbols.end() && *found == c)
        return 129 + static_cast<size_t> (found - wideSymbols.begin());

    return 128;
}

const Automaton::StateSet* Automaton::step (const StateSet& from, CodePoint c, RunScratch& scratch) const
{
    const auto characterClass = characterClassOf (c);

    if (from.successors != nullptr)
        if (const auto* known = from.successors[characterClass].load (std::memory_order_acquire))
            return known;

    auto& list = scratch.stepList;
    list.clear();
    Walk walk (scratch.marks.data(), scratch.newStep(), list);
    for (const auto* state : from.states)
        if (state->matches (c))
            state->advance (walk);

    {
        const std::scoped_lock lock (stateSetLock);
        auto found = stateSets.find (list);
        if (found == stateSets.end() && stateSets.size() < stateSetLimit)
        {
            auto set = std::make_unique<StateSet> (list, 129 + wideSymbols.size());
            found = stateSets.emplace (list, std::move (set)).first;
        }

        if (found != stateSets.end())
        {
            if (from.successors != nullptr)
                from.successors[characterClass].store (found->second.get(), std::memory_order_release);
            return found->second.get();
        }
    }

    auto& built = &from == &scratch.unremembered[0] ? scratch.unremembered[1] : scratch.unremembered[0];
    std::swap (built.states, list);
    built.findAccepted();
    return &built;
}

//==================================================================================================
std::int32_t Automaton::run (CharacterSource& source, std::vector<CodePoint>& matched) const
{
    ensureCompiled();
    matched.clear();

    if (start == nullptr)
        return errorKind;

    if (!source.hasCharacter())
        return endKind;

    thread_local RunScratch threadScratch;

    // A source may itself scan text while it is being read; such a nested run gets its own state.
    RunScratch nestedScratch;
    auto& scratch = threadScratch.inUse ? nestedScratch : threadScratch;
    const juce::ScopedValueSetter<bool> busy (scratch.inUse, true);

    if (scratch.marks.size() < states.size())
        scratch.marks.resize (states.size(), 0);

    const StateSet* live = startSet;

    // The longest token read so far; when the states die (or the input ends) past it, the
    // characters after it go back to the source: "12.5e" is the number 12.5 followed by "e".
    std::size_t acceptedLength = 0;
    std::int32_t acceptedKind = errorKind;

    for (;;)
    {
        while (source.hasCharacter())
        {
            const auto c = source.read();
            live = step (*live, c, scratch);
            matched.push_back (c);

            if (live->accepts)
            {
                acceptedLength = matched.size();
                acceptedKind = live->kind;
            }
            else if (live->states.empty() && acceptedLength != 0)
            {
                break;
            }
            // With nothing accepted yet and no live state, the rest of the input becomes one
            // error token.
        }

        // Here the input ended or the states died past an accepted token.
        if (live->accepts)
            return live->kind == skipKind ? endKind : live->kind;

        if (acceptedLength == 0)
            return errorKind;

        while (matched.size() > acceptedLength)
        {
            source.unread (matched.back());
            matched.pop_back();
        }

        if (acceptedKind != skipKind)
            return acceptedKind;

        // Skipped characters: the token starts after them (what was given back is still to read).
        matched.clear();
        live = startSet;
        acceptedLength = 0;
    }
}

} // namespace lube
