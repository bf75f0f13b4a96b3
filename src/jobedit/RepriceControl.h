#pragma once

// When the job form prices: a change starts a short one-shot timer, its tick
// has the server price the job, and an OK pressed meanwhile is carried out
// once the prices are in. The form owns the timer; this holds the rule.
class RepriceControl {
public:
    enum class Tick { Skip, Price };

    // A change that may alter the price: the timer is to start.
    void start() { m_running = true; }
    bool running() const { return m_running; }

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
};
