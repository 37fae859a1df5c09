// The goods and props part of a game-server client: the server's shop with
// what I own, gifts and props used by the users of the server.
#pragma once

#include "Linkhaven25/GameServerData.h"

namespace Wirefold2 {

class GoodsModule {
public:
    virtual ~GoodsModule() = default;
    // The shop record of a goods id (kind 0 matches any kind), or null.
    // Valid for the life of the client; refreshed when GSC_GOODS_CHANGED
    // arrives.
    ShopGoods *GetGoods(WORD goodsId, WORD kind = 0);
    int GetGoodsCount();
    ShopGoods *GetGoodsAt(int index);
    // Drains the props used on the server (GSC_PROP_USED): 0 while a record
    // was copied into *out, 1 when none is left.
    long GetUsedProp(_UserUseProp *out);
    // kind 1: use `count` of my goods on the user; kind 2: buy `count` new
    // ones (the price in E-coins is taken from me) and give them to the user.
    void SendMsg_SendGoods(DWORD toUserId, WORD kind, WORD goodsId, WORD count);

protected:
    virtual void GoodsSend(DWORD toUserId, WORD kind, WORD goodsId, WORD count) = 0;
    virtual ShopGoods *GoodsFind(WORD goodsId, WORD kind) = 0;
    virtual int GoodsCount() = 0;
    virtual ShopGoods *GoodsAt(int index) = 0;
    virtual long GoodsUsedProp(_UserUseProp *out) = 0;
};

}  // namespace Wirefold2

// The modular edition names the shop record in its own namespace.
namespace Tarnwick2 {
using ShopGoods = Wirefold2::ShopGoods;
}
