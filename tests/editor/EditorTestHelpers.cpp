/*
 * Drives components and reads back what they paint, with no person at the screen. Mouse input goes
 * in at three depths: straight to a component's handlers, through its window's peer, or by moving
 * the display's own pointer. The last needs the message loop to run, which settleUntil does in
 * short steps until a condition holds. Painting goes into software images, whose pixels can be
 * compared with a tolerance. OnDesktop and DisplayPointer undo their change when they are
 * destroyed.
 */
#include "tests/editor/EditorTestHelpers.h"

namespace k36test
{
    juce::MouseEvent mouseEvent (juce::Component& target, juce::ModifierKeys mods, juce::Point<float> position, int clicks)
    {
        const auto now = juce::Time::getCurrentTime();
        // The press position equals the current one and both times are the same, so the event does
        // not look like a drag.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &target, &target, now, position, now, clicks, false);
    }

    void click (juce::Component& target, juce::ModifierKeys mods, juce::Point<float> position)
    {
        // Calling the handlers directly bypasses the framework's routing, so mouse listeners on
        // the component hear nothing.
        target.mouseDown (mouseEvent (target, mods, position));
        target.mouseUp (mouseEvent (target, mods, position));
    }

    juce::Image snapshot (juce::Component& component, float scale)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }

    void clickThroughPeer (juce::Component& target, juce::ModifierKeys button, std::optional<juce::Point<int>> localPoint)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr);
        // The assertion stops only debug builds; elsewhere a component without a window is simply
        // not clicked.
        if (peer == nullptr)
            return;

        const auto local = localPoint.value_or (target.getLocalBounds().getCentre());
        const auto inPeer = peer->globalToLocal (target.localPointToGlobal (local).toFloat());
        const auto time = juce::Time::currentTimeMillis();
        // A move without buttons comes first, so that the framework knows which component is under
        // the mouse before the press.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        // As the X11 peer handles a button press: its window comes to front first.
        peer->toFront (true);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, button,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 1);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 60);
    }

    void settle (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    bool settleUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto endsAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            // The signed difference survives the counter's wrap: with the end at 100 and the time
            // at 0xFFFFFFF0 it is -116, so waiting goes on. The condition is tested first, even
            // with a timeout of 0.
            if ((juce::int32) (juce::Time::getMillisecondCounter() - endsAt) >= 0)
                return false;

            settle (25);
        }

        return true;
    }

    DisplayPointer::~DisplayPointer()
    {
        // Nothing is moved back if the pointer's place was never recorded.
        if (original.has_value())
            moveTo (*original);
    }

    bool DisplayPointer::moveTo (juce::Point<int> screenPosition)
    {
        const auto where = []() -> std::optional<juce::Point<int>>
        {
            int x = 0, y = 0;
            return queryPointer (x, y) ? std::optional<juce::Point<int>> ({ x, y }) : std::nullopt;
        };

        // Recorded once, before the first move, so later moves do not overwrite the place to
        // return to.
        if (! original.has_value())
            original = where();

        // If the starting place cannot be read the pointer is not moved at all, since it could not
        // be put back.
        return original.has_value() && warpPointer (screenPosition.x, screenPosition.y)
            && settleUntil ([&] { return where() == screenPosition; }, 2000);
    }

    juce::Image paintToImage (juce::Component& component)
    {
        // An image needs at least one pixel each way, so an empty component still gives a valid
        // one.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    juce::Image paintToImage (juce::Component& component, int width, int height)
    {
        // The component keeps this size afterwards.
        component.setSize (width, height);
        return paintToImage (component);
    }

    juce::Colour pixelAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    bool coloursClose (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    juce::Colour frameColour (int frame)
    {
        // Frame 3 gives 3, 252, 40. Frame 256 looks like frame 0, so only 256 frames can be told
        // apart.
        return juce::Colour ((juce::uint8) (frame & 0xff), (juce::uint8) (255 - (frame & 0xff)), (juce::uint8) 40);
    }

    juce::Image makeNumberedStrip (int width, int frameHeight, int frames)
    {
        juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true, juce::SoftwareImageType());
        juce::Graphics g (strip);

        for (int i = 0; i < frames; ++i)
        {
            g.setColour (frameColour (i));
            g.fillRect (0, i * frameHeight, width, frameHeight);
        }

        return strip;
    }

    OnDesktop::OnDesktop (juce::Component& c)
        : component (c)
    {
        component.setVisible (true);

        // The component is held by reference and must outlive this object.
        if (windowManagerIsRunning())
            component.addToDesktop (0);
    }

    OnDesktop::~OnDesktop()
    {
        // Does nothing if the component never got onto the desktop or has already left it.
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }
}
