#pragma once

#include "core/Clonable.h"
#include "core/Source.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lube
{

/** The matching engine behind every tokeniser: token rules (regular expressions built from the
    rule classes below, each tagged with a kind) are compiled into one nondeterministic state
    graph and run over a character source as a set-of-states simulation. A run returns the kind
    of the longest token at the head of the input (backing up to the last accepted position
    when a longer attempt fails); among rules that accept the same longest
    text the earliest declared wins, and every high-priority rule comes before every
    low-priority one, which lets keywords beat identifiers.

    Each live set met is remembered with its successor per character (lazy determinisation),
    so that text is read at table speed once the sets of a tokeniser are known; the results are
    those of the simulation.

    Threads: configure an automaton (add its rules) before it is shared. After that, run() may
    be called on several threads at once: the graph is compiled once under a lock, the marks
    that keep a state out of a live list twice belong to each call, and remembered sets are
    published atomically. */
class Automaton
{
public:
    using CodePoint = unsigned int;
    using CharacterSource = core::Source<CodePoint>;

    /** Tokens of this kind are consumed and never reported. */
    static constexpr std::int32_t skipKind = std::numeric_limits<std::int32_t>::min();

    class State;
    class Rule;
    using RulePtr = std::unique_ptr<Rule>;

    /** A piece of state graph under construction: its start and the still-null links that must
        later point to whatever follows it. */
    struct Fragment
    {
        State* start = nullptr;
        std::vector<State**> openEnds;
    };
    using FragmentStack = std::vector<Fragment>;

    /** Text output for printing rules: text written after a line break is indented by the
        current level (two blanks per level). */
    class PrintOutput
    {
    public:
        void write (const juce::String& text);
        void indent() noexcept { ++level; }
        void outdent() noexcept { --level; }
        const juce::String& getText() const noexcept { return text; }

    private:
        juce::String text;
        int level = 0;
    };

    //==============================================================================================
    // Rules. A rule owns its operands. Builders and constructors hand back rules that the caller
    // owns until it passes them to a parent rule or to the automaton.

    class Rule : public core::Clonable<Rule>
    {
    public:
        /** clone() gives a deep copy, operands included, owned by the caller. */

        /** Pushes one fragment for this rule onto the stack (Thompson construction). */
        virtual void compile (const Automaton& automaton, FragmentStack& stack) const = 0;

        virtual void print (PrintOutput& output) const = 0;

        /** True when the compiled fragment has a path from its start to one of its open ends
            through forks alone. Repeating such a rule would build a cycle of forks with no
            character in between, so RepetitionRule refuses it. */
        virtual bool reachesEndThroughForks() const { return false; }

    protected:
        Rule() = default;
        Rule (const Rule&) = default;
        Rule& operator= (const Rule&) = default;
    };

    /** Matches the empty text. */
    class EmptyRule : public Rule
    {
    public:
        Rule* clone() const override;
        void compile (const Automaton&, FragmentStack&) const override;
        void print (PrintOutput&) const override;
    };

    /** Matches exactly one given code point. */
    class SymbolMatchingRule : public Rule
    {
    public:
        explicit SymbolMatchingRule (CodePoint symbolToMatch) noexcept : symbol (symbolToMatch) {}

        Rule* clone() const override;
        void compile (const Automaton&, FragmentStack&) const override;
        void print (PrintOutput&) const override;

        CodePoint getSymbol() const noexcept { return symbol; }

    private:
        CodePoint symbol;
    };

    /** Matches any one code point except two given ones. Quoted texts use it for their content,
        which may hold characters of any script. */
    class AnyExceptRule : public Rule
    {
    public:
        AnyExceptRule (CodePoint firstExcluded, CodePoint secondExcluded) noexcept;

        Rule* clone() const override;
        void compile (const Automaton&, FragmentStack&) const override;
        void print (PrintOutput&) const override;

    private:
        CodePoint excluded1, excluded2;
    };

    /** A rule with one operand, printed under its name. */
    class UnaryRule : public Rule
    {
    public:
        const Rule* getOperand() const noexcept { return operand.get(); }
        void print (PrintOutput&) const override;

    protected:
        UnaryRule (const char* ruleName, RulePtr operandRule);
        UnaryRule (const UnaryRule& other);

        const char* name;
        RulePtr operand;
    };

    /** Zero or more repetitions of the operand. */
    class RepetitionRule : public UnaryRule
    {
    public:
        /** Throws std::invalid_argument (deleting the operand) when the operand can reach its
            end through forks alone, for example a repetition of a repetition, or of an
            alternation or concatenation of repetitions: such a rule has no useful meaning
            beyond that of the simpler one and would loop in compilation. */
        explicit RepetitionRule (RulePtr operandRule);

        Rule* clone() const override;
        void compile (const Automaton&, FragmentStack&) const override;
        bool reachesEndThroughForks() const override { return true; }
    };

    /** A rule with two operands, printed under its name. */
    class BinaryRule : public Rule
    {
    public:
        const Rule* getLeft() const noexcept { return left.get(); }
        const Rule* getRight() const noexcept { return right.get(); }
        void print (PrintOutput&) const override;

    protected:
        BinaryRule (const char* ruleName, RulePtr leftRule, RulePtr rightRule);
        BinaryRule (const BinaryRule& other);

        const char* name;
        RulePtr left, right;
    };

    /** The left operand or the right one. */
    class AlternationRule : public BinaryRule
    {
    public:
        AlternationRule (RulePtr leftRule, RulePtr rightRule);

        Rule* clone() const override;
        void compile (const Automaton&, FragmentStack&) const override;
        bool reachesEndThroughForks() const override;
    };

    /** The left operand, then the right one. */
    class ConcatenationRule : public BinaryRule
    {
    public:
        ConcatenationRule (RulePtr leftRule, RulePtr rightRule);

        Rule* clone() const override;
        void compile (const Automaton&, FragmentStack&) const override;
        bool reachesEndThroughForks() const override;
    };

    /** The unit an automaton is given: a rule tagged with the kind of token it produces.
        Copying clones the operand. */
    class TokenRule : public Rule
    {
    public:
        TokenRule (std::int32_t tokenKind, RulePtr operandRule) : kind (tokenKind), rule (std::move (operandRule)) {}
        TokenRule (const TokenRule& other);
        TokenRule (TokenRule&&) noexcept = default;
        TokenRule& operator= (const TokenRule& other);
        TokenRule& operator= (TokenRule&&) noexcept = default;

        Rule* clone() const override;

        /** Throws std::logic_error when no operand has been set. */
        void compile (const Automaton&, FragmentStack&) const override;
        void print (PrintOutput&) const override;
        bool reachesEndThroughForks() const override { return rule != nullptr && rule->reachesEndThroughForks(); }

        std::int32_t getKind() const noexcept { return kind; }
        const Rule* getRule() const noexcept { return rule.get(); }
        void setRule (RulePtr newRule) { rule = std::move (newRule); }

    private:
        std::int32_t kind;
        RulePtr rule;
    };

    //==============================================================================================
    // Rule builders. Texts must not be empty (std::invalid_argument otherwise).

    /** The characters of the text in order. */
    static RulePtr makeSequence (const juce::String& text);
    /** Any one character of the text. */
    static RulePtr makeOneOf (const juce::String& text);
    /** Any code point from low to high inclusive; a single symbol when they are equal.
        Throws std::invalid_argument when high < low. */
    static RulePtr makeRange (CodePoint low, CodePoint high);
    /** Any code point except the two given ones. */
    static RulePtr makeAnyExcept (CodePoint a, CodePoint b);
    static RulePtr makeOptional (RulePtr rule);
    /** An ASCII letter. */
    static RulePtr makeLetter();
    /** An ASCII letter or digit. */
    static RulePtr makeLetterOrDigit();
    /** quote, then any run of: a character other than quote and escape, escape + quote, or
        escape + escape; then quote. */
    static RulePtr makeQuoted (CodePoint quote, CodePoint escape);

    //==============================================================================================
    Automaton (std::int32_t endKind, std::int32_t errorKind);
    ~Automaton();

    /** Appends a high-priority rule. Throws std::invalid_argument for a null rule. */
    void addToken (std::int32_t kind, RulePtr rule);
    /** Appends a rule that loses every tie against the high-priority ones. */
    void addLowPriorityToken (std::int32_t kind, RulePtr rule);
    /** A token that is consumed and never reported (blanks between tokens). */
    void addSkip (RulePtr rule);

    std::int32_t getEndKind() const noexcept { return endKind; }
    std::int32_t getErrorKind() const noexcept { return errorKind; }

    /** Recognises one token at the head of the source and returns its kind; matched receives
        its characters. At the end of the input it returns endKind, with any skipped text
        before the end as matched; input that no rule can read becomes one errorKind token
        holding the whole rest. The one character read past the token is pushed back.
        Safe to call on several threads at once, each with its own source. */
    std::int32_t run (CharacterSource& source, std::vector<CodePoint>& matched) const;

    /** How many distinct live sets a run may remember with their successors (lazy
        determinisation). Remembering changes no result, only the speed: a tokeniser meets few
        sets, and each set keeps one successor per character class. Past the limit, runs work
        out the further steps each time. Call while configuring; 0 remembers nothing beyond
        the start. */
    void setStateSetLimit (size_t maximumSets);

    //==============================================================================================
    // States, created by compilation and owned by the automaton. What a run changes (the
    // marks) lives in the Walk of that run, so the graph itself is never written while shared.

    class Walk;

    class State
    {
    public:
        virtual ~State() = default;

        /** Adds the addresses of the null links reachable from here without consuming a
            character. */
        virtual void collectOpenEnds (std::vector<State**>&) {}
        virtual bool matches (CodePoint) const { return false; }
        /** After a match: adds the closure of the successor to the walk's list. */
        virtual void advance (Walk&) const {}
        virtual bool accept (std::int32_t& /*kind*/) const { return false; }
        /** Adds the states that consume a character or accept, reachable from here without
            consuming one, to the walk's list. */
        virtual void addClosure (Walk& walk) const;

        /** Position in the automaton's state list; indexes the marks of a walk. */
        std::uint32_t index = 0;
    };

    class EmptyState : public State
    {
    public:
        void collectOpenEnds (std::vector<State**>& ends) override;
        void addClosure (Walk& walk) const override;

        State* next = nullptr;
    };

    class SymbolMatchingState : public State
    {
    public:
        explicit SymbolMatchingState (CodePoint s) noexcept : symbol (s) {}

        void collectOpenEnds (std::vector<State**>& ends) override;
        bool matches (CodePoint c) const override { return c == symbol; }
        void advance (Walk& walk) const override;

        State* next = nullptr;
        CodePoint symbol;
    };

    class AnyExceptState : public State
    {
    public:
        AnyExceptState (CodePoint a, CodePoint b) noexcept : excluded1 (a), excluded2 (b) {}

        void collectOpenEnds (std::vector<State**>& ends) override;
        bool matches (CodePoint c) const override { return c != excluded1 && c != excluded2; }
        void advance (Walk& walk) const override;

        State* next = nullptr;
        CodePoint excluded1, excluded2;
    };

    class ForkingState : public State
    {
    public:
        ForkingState (State* firstBranch, State* secondBranch) noexcept : first (firstBranch), second (secondBranch) {}

        void collectOpenEnds (std::vector<State**>& ends) override;
        void addClosure (Walk& walk) const override;

        State* first;
        State* second;
    };

    class TokenState : public State
    {
    public:
        explicit TokenState (std::int32_t tokenKind) noexcept : kind (tokenKind) {}

        bool accept (std::int32_t& out) const override
        {
            out = kind;
            return true;
        }

        std::int32_t kind;
    };

    /** The run state of one step of a simulation: where closures are collected and which
        states already joined the list at this step. */
    class Walk
    {
    public:
        Walk (std::uint32_t* stateMarks, std::uint32_t currentStep, std::vector<const State*>& target) noexcept
            : marks (stateMarks), step (currentStep), list (&target)
        {
        }

        /** Adds the closure of target unless it joined the list at this step already. */
        void follow (const State* target)
        {
            if (target != nullptr && marks[target->index] != step)
            {
                marks[target->index] = step;
                target->addClosure (*this);
            }
        }

        void append (const State* state) { list->push_back (state); }

    private:
        std::uint32_t* marks;
        std::uint32_t step;
        std::vector<const State*>* list;
    };

private:
    /** Creates a state and appends it to the state list. Used by rules while compiling. */
    template<class StateType, class... Args> StateType* createState (Args&&... args) const
    {
        auto state = std::make_unique<StateType> (std::forward<Args> (args)...);
        auto* raw = state.get();
        raw->index = static_cast<std::uint32_t> (states.size());
        states.push_back (std::move (state));
        return raw;
    }

    struct StateSet;
    struct RunScratch;

    void ensureCompiled() const;
    void compile() const;
    size_t characterClassOf (CodePoint c) const noexcept;
    const StateSet* step (const StateSet& from, CodePoint c, RunScratch& scratch) const;

    const std::int32_t endKind, errorKind;
    std::vector<TokenRule> rules, lowPriorityRules;

    // Compiled lazily on the first run after the rules changed.
    mutable std::mutex compileLock;
    mutable std::atomic<bool> compiled{false};
    mutable std::vector<std::unique_ptr<State>> states;
    mutable const State* start = nullptr;

    // Live sets met so far, keyed by their ordered states, each with its successors by character
    // class. Sets and their keys never change once published; successors are filled in
    // atomically, and new sets are added under the lock.
    mutable std::mutex stateSetLock;
    mutable std::map<std::vector<const State*>, std::unique_ptr<StateSet>> stateSets;
    mutable const StateSet* startSet = nullptr;
    // Code points of 128 and above that some state tells apart, sorted. Every other code point
    // of 128 and above behaves the same in every state, so all of them share one class.
    mutable std::vector<CodePoint> wideSymbols;
    size_t stateSetLimit = 2048;

    JUCE_DECLARE_NON_COPYABLE (Automaton)
};

} // namespace lube
