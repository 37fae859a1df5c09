// platform-server's one frame dispatch (the clients have theirs in the
// networking library). A frame from a connection is decoded once, as the
// message the table of Frames.h gives its type, and handed to the service's
// handler of that type, with the connection as the service's own type:
//     void On(Connection &p, wire::FrameTag<wire::kLogin>, const wire::Login &m);
// A payload that does not decode, or a type the table does not know, goes
// to service.Malformed(p, frame, name, why), which logs it and closes the
// connection; a well-formed frame the service has no handler for goes to
// service.NotServed(p, frame).
#pragma once

#include <utility>

#include "Linkhaven25/Frames.h"

namespace platform_server {

template <class Service, class Connection>
void DispatchFrame(Service &svc, Connection &p, const Wirefold2::wire::Frame &f)
{
    namespace wire = Wirefold2::wire;
    const bool known = wire::Frames::Visit(f.type, [&](auto route) {
        using R = decltype(route);
        using M = typename R::Message;
        M m;
        const char *why = nullptr;
        if (!m.Decode(f.payload, why))
            return svc.Malformed(p, f, R::kName, why);
        if constexpr (requires { std::declval<Service &>().On(p, typename R::Tag{}, std::declval<const M &>()); })
            svc.On(p, typename R::Tag{}, std::as_const(m));
        else
            svc.NotServed(p, f);
    });
    if (!known)
        svc.Malformed(p, f, "frame", "unknown frame type");
}

}  // namespace platform_server
