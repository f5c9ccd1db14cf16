 && Dravona.ajaxCache.filterersMatch(d, <?php echo $cacheJson([{{FILTERERS}}]); ?>)
