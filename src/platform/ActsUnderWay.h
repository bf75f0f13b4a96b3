#pragma once

#include <QString>

// An act of the hand runs from its start (a press, a key, a drop) to its
// send, and a question, a menu or a dialog may stand between the two. While
// one is open, what the act is for may change: another despatcher completes
// the job, or gives it to another driver. So every answer is given on the
// thing as it is then: as a question, a menu or a dialog is answered, each
// act under way is checked, and an answer that would go on with an act whose
// thing has moved is withdrawn. That act is over, nothing more of it goes,
// and why is said.
namespace platform {

// An act under way, from its construction to its destruction (on the stack
// of the act, or held by a menu while it is open). Acts nest: a question
// asked while several are under way is answered on all of them.
class ActUnderWay {
public:
    ActUnderWay();
    virtual ~ActUnderWay();
    ActUnderWay(const ActUnderWay &) = delete;
    ActUnderWay &operator=(const ActUnderWay &) = delete;

    // Why what the act is for is no longer as the act took it; empty while it is.
    virtual QString moved() const = 0;
    // An answer was withdrawn from the act: nothing more of it goes.
    bool over() const { return m_over; }

private:
    friend bool AnswerStands();
    bool m_over = false;
};

// Whether an answer given now may go on: true while every act under way
// stands (and when none is). Otherwise each act that has moved is over, why
// is said (once for an act, however many answers it is asked), and false.
bool AnswerStands();

}
