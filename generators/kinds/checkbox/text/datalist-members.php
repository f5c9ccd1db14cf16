<?php
, $CheckBoxFields = []
