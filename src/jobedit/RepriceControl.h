#pragma once

// When the job form prices: a change starts a short one-shot timer, its tick
// has the server price the job, and an OK pressed meanwhile is carried out
// once the prices are in. The form owns the timer; this holds the rule.
//
// It also keeps whether every change has its price: a change made while a
// price is on its way, or one whose price did not come, still awaits one,
// so that OK neither saves a quantity at the price of another nor says
// nothing when no price came.
class RepriceControl {
public:
    enum class Tick { Skip, Price };

    // A change that may alter the price: the timer is to start.
    void start()
    {
        m_running = true;
        ++m_changes;
    }
    bool running() const { return m_running; }
    // A change made while the price is on its way, which the form does not
    // price again then: it awaits a price all the same.
    void changed() { ++m_changes; }

    // OK pressed: true when it must wait for the price under way.
    bool deferOk()
    {
        if (!m_running)
            return false;
        m_closeWindow = true;
        return true;
    }
    bool okDeferred() const { return m_closeWindow; }

    // The timer's tick: nothing is priced while the override is on.
    Tick tick(bool overridePricing) const { return overridePricing ? Tick::Skip : Tick::Price; }

    // The changes so far, as a price asked for now covers them.
    int changes() const { return m_changes; }
    // The price of the changes up to covered came (or none is asked for).
    void priced(int covered) { m_priced = covered; }
    // A change awaits its price.
    bool awaitsPrice() const { return m_priced != m_changes; }

    // The tick is over: true when a deferred OK is to be pressed now. The
    // deferral is used up, so a failed save does not press OK again on the
    // next price.
    bool finish()
    {
        m_running = false;
        const bool press = m_closeWindow;
        m_closeWindow = false;
        return press;
    }

private:
    bool m_running = false;     // runningPrice
    bool m_closeWindow = false; // closeWindow
    int m_changes = 0;
    int m_priced = 0;
};
