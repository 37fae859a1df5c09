// The clients' one frame dispatch (the server has its own in
// server/FrameDispatch.h). A frame from the server is decoded once, as the
// message the table of Frames.h gives its type, and handed to the client's
// handler of that type:
//     void On(wire::FrameTag<wire::kLoginAnswer>, const wire::LoginAnswer &m);
// A payload that does not decode goes to client.Broken(name, why), which
// logs it and closes the connection. A frame the client has no handler for
// (one of a later revision, or one meant for the other direction) is skipped
// without being decoded.
#pragma once

#include <utility>

#include "Linkhaven25/Frames.h"
#include "Transport.h"

namespace Wirefold2::detail {

template <class Client>
void DispatchFrame(Client &client, const wire::Frame &f)
{
    wire::Frames::Visit(f.type, [&](auto route) {
        using R = decltype(route);
        using M = typename R::Message;
        if constexpr (requires { std::declval<Client &>().On(typename R::Tag{}, std::declval<const M &>()); }) {
            M m;
            const char *why = nullptr;
            if (!m.Decode(f.payload, why))
                return client.Broken(R::kName, why);
            client.On(typename R::Tag{}, m);
        }
    });
}

// Once `link` is open: its frames go to `client`'s handlers, and
// client->OnClosed(why) runs when it ends.
template <class Client>
void StartDispatch(Link &link, Client *client)
{
    link.Start([client](wire::Frame &f) { DispatchFrame(*client, f); },
               [client](const std::string &why) { client->OnClosed(why); });
}

}  // namespace Wirefold2::detail
