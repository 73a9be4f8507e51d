# Loads the report database `fn` and prints its top cell, then each category with its number of
# items, in file order.
import pya

rdb = pya.ReportDatabase("")
rdb.load(fn)
print("top %s" % rdb.top_cell_name)
for cat in rdb.each_category():
    print("category '%s' items %d" % (cat.name(), cat.num_items()))
