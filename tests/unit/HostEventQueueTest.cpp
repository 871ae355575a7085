// The hosts' event queue: events come out in the order they went in, none of a window that has
// gone, and the queue's storage is used again once it has been emptied.
#include <gtest/gtest.h>

#include <vector>

#include "platform/HostEventQueue.h"
#include "platform/headless/HeadlessHost.h"

namespace {

THostEvent Exposed(TWindow* Window, int Left) { return {THostEventKind::Exposed, Window, {}, {Left, 0, Left + 1, 1}}; }

// What the queue hands out until it says there is no more, as the Left of each event's area.
std::vector<int> Drain(THostEventQueue& Queue)
{
    std::vector<int> Out;
    THostEvent Event;
    while (Queue.Pop(Event)) Out.push_back(Event.Area.Left);
    return Out;
}

class HostEventQueueTest : public testing::Test {
protected:
    THeadlessWindow A{{{0, 0, 10, 10}, "A", {}}};
    THeadlessWindow B{{{0, 0, 10, 10}, "B", {}}};
    THostEventQueue Queue{4};
};

}  // namespace

TEST_F(HostEventQueueTest, EventsComeOutInArrivalOrderAndThenNoneIsLeft)
{
    Queue.Push(Exposed(&A, 1));
    Queue.Push(Exposed(&B, 2));
    Queue.Push(Exposed(&A, 3));
    EXPECT_EQ(Drain(Queue), (std::vector<int>{1, 2, 3}));
    // Taken in turn with pushes, as a host's listeners and the loop take them.
    Queue.Push(Exposed(&A, 4));
    THostEvent Event;
    ASSERT_TRUE(Queue.Pop(Event));
    EXPECT_EQ(Event.Window, &A);
    EXPECT_EQ(Event.Area.Left, 4);
    Queue.Push(Exposed(&B, 5));
    Queue.Push(Exposed(&B, 6));
    EXPECT_EQ(Drain(Queue), (std::vector<int>{5, 6}));
}

TEST_F(HostEventQueueTest, AForgottenWindowsEventsAreNeverHandedOutAndOthersKeepTheirOrder)
{
    Queue.Push(Exposed(&A, 1));
    Queue.Push(Exposed(&B, 2));
    Queue.Push(Exposed(&A, 3));
    THostEvent Event;
    ASSERT_TRUE(Queue.Pop(Event));  // A's first is out before A goes
    EXPECT_EQ(Event.Area.Left, 1);
    Queue.Push(Exposed(&B, 4));
    Queue.Push(Exposed(&A, 5));
    Queue.Forget(&A);
    EXPECT_EQ(Drain(Queue), (std::vector<int>{2, 4}));
    // Only what was queued goes: a window made afterwards at the same place has its events.
    Queue.Push(Exposed(&A, 6));
    EXPECT_EQ(Drain(Queue), (std::vector<int>{6}));
    // A queue holding only a forgotten window's events is empty.
    Queue.Push(Exposed(&B, 7));
    Queue.Forget(&B);
    EXPECT_FALSE(Queue.Pop(Event));
}

TEST_F(HostEventQueueTest, WhatAHostFinishesInAQueuedEventIsHandedOut)
{
    Queue.Push(Exposed(&A, 1)).Mouse.Shift.Include(ssDouble);
    THostEvent Event;
    ASSERT_TRUE(Queue.Pop(Event));
    EXPECT_TRUE(Event.Mouse.Shift.Contains(ssDouble));
}

TEST_F(HostEventQueueTest, AnEmptiedQueueIsFilledFromTheStartOfItsStorage)
{
    const THostEvent* First = &Queue.Push(Exposed(&A, 1));
    Queue.Push(Exposed(&A, 2));
    EXPECT_EQ(Drain(Queue), (std::vector<int>{1, 2}));
    EXPECT_EQ(&Queue.Push(Exposed(&A, 3)), First);
    // Also when the last event out was a forgotten window's.
    Queue.Push(Exposed(&B, 4));
    Queue.Forget(&B);
    EXPECT_EQ(Drain(Queue), (std::vector<int>{3}));
    EXPECT_EQ(&Queue.Push(Exposed(&A, 5)), First);
}
